/*
 * Lets the user record an occurrence on a payable, with the occurrence type deciding how the
 * complement box behaves. Choosing a type, by typing its code or through the search dialog, ends
 * in DBEdit1Exit, which reads the type's rules from the database, refuses it when the user has no
 * permission and then sets up the mask edit. That edit is not data-bound: its text reaches
 * COMPLEMENTO through its change event, while the other fields go through DS_HistoricoOcorrencia.
 * Field writes need MainTable in edit or insert state, which EmEdicao tests. MainTable and Titulo
 * must be set before the form is used.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

// The constructor does not set this pointer; the destructor clears it, but only when it points to
// the instance being destroyed.
TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

using formularios::Controle;

// Returns a default struct with Existe false for a null, invalid or blank id and for an id with no
// row, so callers must test Existe before trusting the other members: PermissaoUsuario is 0 in
// that case too.
TTipoOcorrenciaPagar LeTipoOcorrenciaPagar(const QVariant &IdOcorrenciaPagar)
{
    TTipoOcorrenciaPagar t;
    if (IdOcorrenciaPagar.isNull() || !IdOcorrenciaPagar.isValid() || IdOcorrenciaPagar.toString().trimmed().isEmpty())
        return t;
    TQuery q(QStringLiteral("Q_TipoOcorrencia"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4044*/ TIPO_COMPLEMENTO, DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, ATUALIZA_TITULO,"
        " KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) AS PERMISSAO_USUARIO"
        " FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :ID"));
    // The id is bound as trimmed text, so " 12 " looks up the same type as "12".
    q.ParamByName("ID").SetAsUntypedText(IdOcorrenciaPagar.toString().trimmed());
    q.Open();
    if (q.IsEmpty())
        return t;
    t.Existe = true;
    t.TipoComplemento = q.FieldByName("TIPO_COMPLEMENTO")->AsString();
    t.Descricao = q.FieldByName("DESCRICAO")->AsString();
    t.CampoModificacao = q.FieldByName("CAMPO_MODIFICACAO")->AsString();
    t.Complemento = q.FieldByName("COMPLEMENTO")->AsInteger();
    t.AtualizaTitulo = q.FieldByName("ATUALIZA_TITULO")->AsInteger();
    t.PermissaoUsuario = q.FieldByName("PERMISSAO_USUARIO")->AsInteger();
    return t;
}

namespace {
QString Aspas(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}
} // namespace

QString MensagemSemPermissaoOcorrencia(const QString &Descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: ") + Aspas(UsuarioBanco()) +
           QStringLiteral(", não tem permissão na oocorrencia a pagar: ") + Aspas(Descricao) +
           QStringLiteral(".  Por favor, verifique!");
}

QString MensagemSemPermissaoExcluirOcorrencia()
{
    return QStringLiteral("Operação não permitida! Usuário: ") + Aspas(UsuarioBanco()) +
           QStringLiteral(", não tem permissão na Ocorrência à pagar.  Por favor, verifique!");
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    SetCaption(QStringLiteral("Detalhes Ocorrências"));
    SetBounds(0, 0, 560, 330);
    DS_HistoricoOcorrencia = std::make_unique<TDataSource>(QStringLiteral("DS_HistoricoOcorrencia"));
    Label1 = Controle<TLabel>(this, this, "Label1", 8, 50, 80, 16, "Data");
    DBDateEdit1 = Controle<TDBDateEdit>(this, this, "DBDateEdit1", 8, 68, 110, 22);
    DBDateEdit1->SetDataField(QStringLiteral("DATA"));
    Label2 = Controle<TLabel>(this, this, "Label2", 130, 50, 80, 16, "Ocorrência");
    DBEdit1 = Controle<TDBEdit>(this, this, "DBEdit1", 130, 68, 70, 22);
    DBEdit1->SetDataField(QStringLiteral("ID_OCORRENCIA_PAGAR"));
    b_ocorrencia = Controle<TSpeedButton>(this, this, "b_ocorrencia", 202, 67, 24, 24, "...");
    DBText1 = Controle<TDBText>(this, this, "DBText1", 232, 72, 320, 16);
    DBText1->SetDataField(QStringLiteral("DESCRICAO_OCORRENCIA"));
    Label3 = Controle<TLabel>(this, this, "Label3", 8, 96, 80, 16, "Complemento");
    AdrockMaskEdit1 = Controle<TMaskEdit>(this, this, "AdrockMaskEdit1", 8, 114, 200, 22);
    Label4 = Controle<TLabel>(this, this, "Label4", 8, 142, 80, 16, "Observação");
    DBMemo1 = Controle<TcxDBMemo>(this, this, "DBMemo1", 8, 160, 540, 160);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    // These controls share one data source, which has no data set until FormShow links it to
    // MainTable. AdrockMaskEdit1 is left out because it has no field binding.
    for (TFieldBinding *c : std::initializer_list<TFieldBinding *>{DBDateEdit1, DBEdit1, DBText1, DBMemo1})
        c->SetDataSource(DS_HistoricoOcorrencia.get());

    OnShow = [this](TObject *s) { FormShow(s); };
    b_ocorrencia->OnClick = [this](TObject *s) { b_ocorrenciaClick(s); };
    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
    AdrockMaskEdit1->OnChange = [this](TObject *s) { AdrockMaskEdit1Change(s); };
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia()
{
    if (::F_Titulo_Pagar_Detalhe_Ocorrencia == this)
        ::F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
    // Silenced first so that no late change of the text can write to MainTable during teardown.
    // The bindings are then detached because the data source is a member and is destroyed before
    // the base class part of the form.
    AdrockMaskEdit1->OnChange = nullptr;
    for (TFieldBinding *c : std::initializer_list<TFieldBinding *>{DBDateEdit1, DBEdit1, DBText1, DBMemo1})
        c->SetDataSource(nullptr);
}

// A null MainTable counts as not editing, so handlers guarded by this test may fire before the
// table is assigned.
bool TF_Titulo_Pagar_Detalhe_Ocorrencia::EmEdicao() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FocaOcorrencia()
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Grava()
{
    // The inherited save comes first: if it throws, AposGravar is not called.
    TF_DetailGrid2::Grava();
    if (AposGravar)
        AposGravar();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(TObject *Sender)
{
    if (DS_HistoricoOcorrencia->DataSet() != MainTable)
        DS_HistoricoOcorrencia->SetDataSet(MainTable);
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(Sender);
    DBDateEdit1->SetEnabled(false);
    // The mask edit has no binding to refresh it, so the mask and text left by an earlier showing
    // are removed by hand.
    AdrockMaskEdit1->SetEditMask(QString());
    AdrockMaskEdit1->Clear();
}

// Offers only types whose permission is 1 and returns the second selected column, the code. A null
// result means nothing was chosen and leaves the record untouched.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(TObject *Sender)
{
    FocaOcorrencia();
    F_PesquisaGlobal->Query->SQL().SetLines(
        {QStringLiteral("SELECT /*PRG #4044*/ DESCRICAO \"Descrição\", ID_OCORRENCIA_PAGAR \"Código\""),
         QStringLiteral("  FROM KORVA_FIN.OCORRENCIA_PAGAR"),
         QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE :WordSearch"),
         QStringLiteral("   AND KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) = 1"),
         QStringLiteral(" ORDER BY DESCRICAO")});
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull() || !escolha.isValid())
        return;
    // Edit state is needed both for the assignment below and for DBEdit1Exit, which returns at
    // once without it.
    if (!EmEdicao())
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->SetAsString(escolha.toString());
    // Assigning the field from code does not leave the edit, so the exit rules are run explicitly
    // to check the type and prepare the complement.
    DBEdit1Exit(Sender);
}

// Locks the complement for types that take no typed value: the box stays empty while the field
// stores ".". The dot is written after Clear() because a change event raised by clearing would
// copy an empty text over it. Callers must already be in edit or insert state.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::ComplementoFixo(TColor Cor)
{
    AdrockMaskEdit1->SetEditMask(QString());
    AdrockMaskEdit1->Clear();
    MainTable->FieldByName(QStringLiteral("COMPLEMENTO"))->SetAsString(QStringLiteral("."));
    AdrockMaskEdit1->SetEnabled(false);
    AdrockMaskEdit1->SetColor(Cor);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(TObject *)
{
    if (!EmEdicao())
        return;
    const TTipoOcorrenciaPagar t = LeTipoOcorrenciaPagar(MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value());
    if (t.Existe) {
        if (t.PermissaoUsuario == 0) {
            MessageDlg(MensagemSemPermissaoOcorrencia(t.Descricao), mtError, mbOK);
            FocaOcorrencia();
            // Abort() leaves by exception, so a refused type changes neither the complement box
            // nor the description.
            Abort();
        }
        TMaskEdit *e = AdrockMaskEdit1;
        auto livre = [e](TColor cor) {
            e->SetEnabled(true);
            e->SetColor(cor);
        };
        // The mask is dropped before the text is set, otherwise a date mask left by the previous
        // type would constrain it.
        auto texto = [e, &livre](const QString &valor) {
            livre(clWindow);
            e->SetEditMask(QString());
            e->SetText(valor);
        };
        // Gives an empty string when Titulo is null or lacks the column, so the complement then
        // simply starts blank.
        auto doTitulo = [this](const char *coluna) {
            TField *f = Titulo ? Titulo->FindField(QString::fromLatin1(coluna)) : nullptr;
            return f ? f->AsString() : QString();
        };
        if (t.Complemento == 1) {
            if (t.TipoComplemento == QLatin1String("D")) {
                livre(clWindow);
                e->Clear();
                // With the middle part of the mask at 0, Text() leaves out the slashes: 05/03/2024
                // reaches COMPLEMENTO as 05032024.
                e->SetEditMask(QStringLiteral("!99/99/0000;0;"));
            } else if (t.TipoComplemento == QLatin1String("C")) {
                if (t.CampoModificacao == QLatin1String("U")) {
                    texto(doTitulo("NUMERO_TITULO"));
                } else if (t.CampoModificacao == QLatin1String("R")) {
                    texto(doTitulo("NUMERO_TITULO_BANCO"));
                } else if (t.CampoModificacao == QLatin1String("G")) {
                    // Unlike ComplementoFixo, the dot is shown in the box and gets to COMPLEMENTO
                    // through the change event.
                    texto(QStringLiteral("."));
                    e->SetEnabled(false);
                    e->SetColor(clBtnFace);
                } else {
                    texto(QString());
                }
            } else if (t.TipoComplemento == QLatin1String("V")) {
                // Passing the current colour locks the box without changing its look.
                ComplementoFixo(e->Color());
            } else {
                // Other types, such as 'U', only unlock the box; its mask and text stay as they
                // were.
                livre(clWindow);
            }
        } else {
            ComplementoFixo(clMenu);
        }
    }
    // Also runs for an unknown or blank id, clearing the description so that the previous type's
    // text does not linger. The column is optional, hence FindField.
    TField *descricao = MainTable->FindField(QStringLiteral("DESCRICAO_OCORRENCIA"));
    if (descricao)
        descricao->SetAsString(t.Existe ? t.Descricao : QString());
}

// F3 acts as the search button and does nothing while that button is disabled.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3 && b_ocorrencia->Enabled())
        b_ocorrencia->Click();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::AdrockMaskEdit1Change(TObject *)
{
    // The guard lets FormShow clear the box while the table is only being browsed, without writing
    // to the record.
    if (EmEdicao())
        MainTable->FieldByName(QStringLiteral("COMPLEMENTO"))->SetAsString(AdrockMaskEdit1->Text());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(TObject *Sender)
{
    FocaOcorrencia();
    // The constructor points the button's click here, so the inherited insert is reached through
    // this explicit call.
    TF_DetailGrid2::B_NovoClick(Sender);
}

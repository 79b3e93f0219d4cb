#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

using formularios::Controle;

namespace {
const QString kMascaraData = QStringLiteral("99/99/0000");

TLabel *Rotulo(TForm *form, const char *texto, int left, int top)
{
    auto *l = Controle<TLabel>(form, form, "", left, top, 120, 16);
    l->SetCaption(QString::fromUtf8(texto));
    return l;
}
} // namespace

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(TComponent *AOwner)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao"));
    SetCaption(QStringLiteral("Detalhes Instrução"));
    SetBounds(0, 0, 520, 330);
    Rotulo(this, "Data", 12, 50);
    AdrockDBDateTimeEdit1 = Controle<TDBDateEdit>(this, this, "AdrockDBDateTimeEdit1", 12, 68, 120, 22);
    Rotulo(this, "Instrução", 150, 50);
    DBEdit1 = Controle<TDBEdit>(this, this, "DBEdit1", 150, 68, 70, 22);
    b_instrucao = Controle<TSpeedButton>(this, this, "b_instrucao", 222, 68, 22, 22, "...");
    DBText3 = Controle<TDBText>(this, this, "DBText3", 250, 72, 260, 16);
    Rotulo(this, "Complemento", 12, 98);
    DBEdit2 = Controle<TDBEdit>(this, this, "DBEdit2", 12, 116, 200, 22);
    Rotulo(this, "Observação", 12, 146);
    DBMemo1 = Controle<TDBMemo>(this, this, "DBMemo1", 12, 164, 496, 150);

    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) {
        int key = k;
        DBEdit1KeyDown(s, key, sh);
    };
    b_instrucao->OnClick = [this](TObject *s) { b_instrucaoClick(s); };
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::LigaFonte(TDataSource *Fonte)
{
    const std::pair<TFieldBinding *, const char *> campos[] = {
        {AdrockDBDateTimeEdit1, "DATA"}, {DBEdit1, "CODIGO_INSTRUCAO_COBRANCA"}, {DBText3, "DESCRICAO"},
        {DBEdit2, "COMPLEMENTO"},        {DBMemo1, "OBSERVACAO"},
    };
    for (const auto &[controle, campo] : campos) {
        controle->SetDataSource(Fonte);
        controle->SetDataField(QString::fromLatin1(campo));
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Novo()
{
    MainTable->Append();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::AplicaMascara(const QString &Mascara)
{
    MascaraComplemento = Mascara;
    DBEdit2->setInputMask(Mascara.isEmpty() ? QString() : EditMaskToInputMask(Mascara));
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(TObject *Sender)
{
    FirstTabField = AdrockDBDateTimeEdit1;
    TF_DetailGrid2::FormShow(Sender);
    const bool inserindo = MainTable && MainTable->State() == dsInsert;
    for (TControl *c : std::initializer_list<TControl *>{AdrockDBDateTimeEdit1, DBEdit1, DBEdit2, DBText3, b_instrucao})
        c->SetEnabled(inserindo);
    auto *detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(Owner());
    TDataSet *titulo = detalhe ? detalhe->MainTable : nullptr;
    if (titulo && titulo->State() == dsInsert) {
        if (detalhe::EmEdicao(MainTable))
            MainTable->FieldByName("DATA")->SetAsDateTime(DataHoraServidor().DateOnly());
        AdrockDBDateTimeEdit1->SetEnabled(false);
    } else if (titulo && titulo->State() == dsEdit) {
        AdrockDBDateTimeEdit1->SetEnabled(false);
    }
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1Exit(TObject *)
{
    if (!detalhe::EmEdicao(MainTable))
        return;
    TField *codigo = MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA");
    if (codigo->IsNull()) {
        MainTable->FieldByName("COMPLEMENTO")->Clear();
        return;
    }
    TQuery q(QStringLiteral("Q_TipoComplemento"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4050*/ tipo_complemento, descricao, complemento tem_complemento, "
        "KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO \n"
        "FROM Korva_Fin.Instrucao_Cobranca\n"
        "WHERE codigo_instrucao_cobranca = :codigo\n"
        "AND visivel_titulo_receber = 1"));
    q.ParamByName("codigo").SetAsUntypedText(codigo->AsString());
    q.Open();
    // The refusal aborts, so the focus stays in the code edit and a save
    // that ran this rule first stops here instead of writing the instruction.
    if (q.IsEmpty()) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), mtError, mbOK);
        Abort();
    }
    if (q.FieldByName("PERMISSAO_USUARIO")->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança: "
                                  "\"%2\".  Por favor, verifique")
                       .arg(UsuarioBanco(), q.FieldByName("descricao")->AsString()),
                   mtInformation, mbOK);
        Abort();
    }
    AplicaMascara(QString());
    TField *complemento = MainTable->FieldByName("COMPLEMENTO");
    if (q.FieldByName("tem_complemento")->AsInteger() == 1) {
        DBEdit2->SetEnabled(true);
        DBEdit2->SetColor(clWindow);
        DBEdit2->SetReadOnly(false);
        const QString tipo = q.FieldByName("tipo_complemento")->AsString();
        if (tipo == QLatin1String("D")) {
            AplicaMascara(kMascaraData);
        } else if (tipo == QLatin1String("V")) {
            complemento->SetAsString(QStringLiteral("."));
            DBEdit2->SetReadOnly(true);
        }
    } else {
        complemento->SetAsString(QStringLiteral("."));
        DBEdit2->SetEnabled(false);
        DBEdit2->SetColor(clMenu);
    }
    MainTable->FieldByName("DESCRICAO")->SetAsString(q.FieldByName("descricao")->AsString());
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_instrucao->Enabled())
        b_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick(TObject *)
{
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().SetLines({QStringLiteral("SELECT /*PRG #4050*/ descricao \"Descrição\", "
                                             "codigo_instrucao_cobranca \"Código\""),
                              QStringLiteral("FROM KORVA_FIN.Instrucao_Cobranca"),
                              QStringLiteral("WHERE UPPER(descricao) LIKE :WordSearch"),
                              QStringLiteral("AND visivel_titulo_receber = 1"),
                              QStringLiteral("AND KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO("
                                             "codigo_instrucao_cobranca) = 1")});
    p->ResultField = 2;
    p->WordSearch = true;
    const QVariant codigo = p->Open();
    if (codigo.isNull())
        return;
    if (!detalhe::EmEdicao(MainTable))
        MainTable->Edit();
    MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick(TObject *Sender)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid2::B_NovoClick(Sender);
}

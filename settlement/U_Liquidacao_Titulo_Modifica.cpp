/*
 * Edits one title line of a settlement and can bring a further title into it. FormShow prepares
 * the form for the mode held in vCancelamento; Edit1Exit turns the typed text into a title key and
 * hands it to AdicionaNoCancelamento or AdicionaNaLista. Both check the title, replace the
 * transaction inside a TUnitOfWork and leave the detail form's title query on the added title. The
 * form returned by Detalhe holds the shared state: transaction ids, queries and host context. The
 * flags and the local company have to be set before the form is shown, because FormShow reads
 * them.
 */
#include "settlement/U_Liquidacao_Titulo_Modifica.h"

#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

// A QPointer goes back to null by itself when the form is destroyed, so code that tests it does
// not meet a dangling pointer.
QPointer<TF_Liquidacao_Titulo_Modifica> F_Liquidacao_Titulo_Modifica;

namespace {

const QString kBase = QStringLiteral("Data_Base");
// Goes into the statements as an SQL comment, through the %1 marker that Consulta fills or an
// explicit arg call. It has no effect on the result.
const QString kPrg = QStringLiteral("/*PRG #6028*/");
const QString kJaExiste = QStringLiteral("Este Título já existe nesta Liquidação! ");

using formularios::Controle;

// Builds a query without opening it, so the caller can bind parameters first. The text needs a %1
// marker for the tag; as arg replaces the lowest numbered marker wherever it occurs, no other %n
// may appear in the SQL.
std::unique_ptr<TQuery> Consulta(const QString &Sql)
{
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_Liquidacao_Titulo_Modifica"), kBase);
    q->SQL().SetText(Sql.arg(kPrg));
    return q;
}

// Reads a null amount as zero, so that sums over optional columns such as the additions and
// discounts need no test of their own.
Currency ValorOuZero(TDataSet *d, const char *Campo)
{
    TField *f = d->FieldByName(QString::fromLatin1(Campo));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// The titles of a settlement transaction in the order its rows were made.
QList<double> TitulosDaTransacao(double Transacao)
{
    auto q = Consulta(QStringLiteral(
        "SELECT %1 SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
        " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao ORDER BY ID_TRANSACAO_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(Transacao);
    q->Open();
    QList<double> titulos;
    for (; !q->Eof(); q->Next())
        titulos << q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    return titulos;
}

// The title of that key in the opener's company (any when 0) and local
// company, with the columns asked and the further condition, opened.
std::unique_ptr<TQuery> TituloDaEmpresa(const QString &Colunas, const QString &Condicao, double Chave,
                                        IContextoLiquidacao &Contexto,
                                        const std::function<void(TQuery &)> &Vincula = {})
{
    // The pieces are joined before Consulta fills %1, so Colunas and Condicao must not carry
    // markers of their own. Colunas follows the tag directly and Condicao has to start with its
    // own line break or space.
    auto q = Consulta(QStringLiteral("SELECT %1 ") + Colunas +
                      QStringLiteral("\n  FROM KORVA_FIN.TITULO_RECEBER TR\n"
                                     " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :chave\n"
                                     "   AND (:empresa = 0 OR TR.CODIGO_EMPRESA = :empresa)\n"
                                     "   AND TR.CODIGO_EMPRESA_LOCAL = :local") +
                      Condicao);
    q->ParamByName(QStringLiteral("chave")).SetAsFloat(Chave);
    q->ParamByName(QStringLiteral("empresa")).SetAsInteger(Contexto.Empresa());
    q->ParamByName(QStringLiteral("local")).SetAsInteger(Contexto.EmpresaLocal());
    // Parameters that Colunas or Condicao add, such as :transacao in the cancellation lookup, have
    // to be bound here, before Open sends the statement.
    if (Vincula)
        Vincula(*q);
    q->Open();
    return q;
}

} // namespace

// Tries the UPDATE first and inserts only when it touched no row, so a title that already has a
// row gets the new currency and not a second row. The currency comes first and the key second, the
// reverse of the host context's method of the same name. An exception on the way leaves before
// Commit.
void AtualizaMoedaLiquidacao(int Moeda, double Chave)
{
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    TQuery q(QStringLiteral("Q_AtualizaMoeda"), kBase);
    q.SQL().SetText(QStringLiteral("UPDATE /*PRG #6028*/ KORVA_FIN.TEMP_MOEDA_LIQUIDACAO SET MOEDA = :moeda_recebimento\n"
                                   " WHERE CHAVE = :sequencial_titulo_receber"));
    q.ParamByName(QStringLiteral("moeda_recebimento")).SetAsInteger(Moeda);
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(Chave);
    q.ExecSQL();
    if (q.RowsAffected() == 0) {
        q.SQL().SetText(QStringLiteral("INSERT /*PRG #6028*/ INTO KORVA_FIN.TEMP_MOEDA_LIQUIDACAO (CHAVE, MOEDA)\n"
                                       "VALUES (:sequencial_titulo_receber, :moeda_recebimento)"));
        // The INSERT is a new statement text in the same query object, so both values are bound
        // again before it runs.
        q.ParamByName(QStringLiteral("moeda_recebimento")).SetAsInteger(Moeda);
        q.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(Chave);
        q.ExecSQL();
    }
    unidade.Commit();
}

// Builds the controls in code and ties the data-aware ones to the detail form's title query. The
// detail form is the owner when it has that type, otherwise the global one. With neither, fonte
// stays null and the form can still be built, but the methods that call Detalhe will then raise.
TF_Liquidacao_Titulo_Modifica::TF_Liquidacao_Titulo_Modifica(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Modifica"));
    SetCaption(QStringLiteral("Detalhes Liquidação Título"));
    SetBounds(0, 0, 640, 420);
    B_Novo->SetVisible(false);
    B_Novo->SetEnabled(false);
    Novo1->SetVisible(false);
    Novo1->SetEnabled(false);
    ToolBar1->Arrange();

    TF_Liquidacao_Titulo_Detalhe *detalhe = dynamic_cast<TF_Liquidacao_Titulo_Detalhe *>(AOwner);
    if (!detalhe)
        detalhe = F_Liquidacao_Titulo_Detalhe;
    TDataSource *fonte = detalhe ? detalhe->DS_Transacao_Titulo_Receber.get() : nullptr;

    auto *dados = Controle<TPanel>(this, this, "Panel1", 0, 48, 640, 56);
    const struct {
        // A reference to the member pointer: assigning t.texto in the loop below fills DBText1 to
        // DBText5 themselves, although the table is const.
        TDBText *&texto;
        const char *nome;
        const char *campo;
        const char *rotulo;
        int left;
    } textos[] = {
        {DBText1, "DBText1", "CODIGO_ESPECIE", "Espécie", 8},
        {DBText2, "DBText2", "NUMERO_TITULO", "Título", 80},
        {DBText3, "DBText3", "DATA_VENCIMENTO", "Vencimento", 200},
        {DBText4, "DBText4", "VALOR", "Valor", 300},
        {DBText5, "DBText5", "VALOR_ABERTO", "Valor Aberto", 420},
    };
    for (const auto &t : textos) {
        Controle<TLabel>(this, dados, (std::string("Label_") + t.nome).c_str(), t.left, 4, 100, 16, t.rotulo);
        t.texto = Controle<TDBText>(this, dados, t.nome, t.left, 24, 110, 16);
        t.texto->SetDataSource(fonte);
        t.texto->SetDataField(QString::fromLatin1(t.campo));
    }
    // Sits on exactly the same place as DBText5 (420, 24). FormShow makes one of the two visible,
    // so a change of position has to be made to both.
    lblValorAberto = Controle<TLabel>(this, dados, "lblValorAberto", 420, 24, 110, 16);
    Label45 = Controle<TLabel>(this, dados, "Label45", 8, 40, 80, 16, "Cotação Dia");
    Label3 = Controle<TLabel>(this, dados, "Label3", 96, 40, 300, 16, "Vlr Cotação");

    auto *valores = Controle<TPanel>(this, this, "Panel2", 0, 104, 640, 220);
    TPoliticaValorRecebimento politica;
    // The policy's functions capture the form and read its fields when they are called. That is
    // why a local company or default accounts set after construction are still seen.
    politica.Empresa = [this] { return v_codigo_empresa_local; };
    politica.Programa = kPrg;
    politica.VisivelFinanceiro = {true, false, true, false};
    politica.DescricaoSoAtiva = true;
    politica.ValidaConta = true;
    politica.ContaPadrao = [this](int linha) {
        // The line number indexes this array directly: 0 and 1 are the additions, 2 and 3 the
        // discounts. The caller must stay within 0 to 3. The values are 0 until AplicaParametros
        // has loaded them.
        const double contas[] = {v_conta_acrescimo1, v_conta_acrescimo2, v_conta_desconto1, v_conta_desconto2};
        return contas[linha];
    };
    politica.SemAbertoVazio = false;
    Editor = std::make_unique<TEditorValorRecebimento>(this, valores, fonte, std::move(politica));
    // These members are second names for controls the editor block created, not further controls.
    // They stay usable only as long as the block's controls do.
    DBEdit1 = Editor->DBEdit1;
    DBEdit6 = Editor->DBEdit6;
    DBEdit7 = Editor->Valor[0];
    DBEdit8 = Editor->Valor[1];
    DBEdit9 = Editor->Valor[2];
    DBEdit10 = Editor->Valor[3];

    panelCriterio = Controle<TPanel>(this, this, "panelCriterio", 0, 328, 640, 40);
    Label5 = Controle<TLabel>(this, panelCriterio, "Label5", 8, 12, 60, 16, "Critério");
    ComboBox1 = Controle<TComboBox>(this, panelCriterio, "ComboBox1", 72, 8, 130, 21);
    ComboBox1->SetStyle(csDropDownList);
    // The position matters, not the text: index 0 means the input is a key, index 1 a title
    // number. Edit1KeyPress, ChaveCancelamento and ChaveLista test for index 0, so reordering the
    // items would change how the input is read.
    ComboBox1->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título")});
    Edit1 = Controle<TEdit>(this, panelCriterio, "Edit1", 210, 8, 150, 21);

    OnShow = [this](TObject *s) { FormShow(s); };
    ComboBox1->OnChange = [this](TObject *s) { ComboBox1Change(s); };
    Edit1->OnKeyPress = [this](TObject *s, QChar &k) { Edit1KeyPress(s, k); };
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
}

// Finds the detail form anew at each call, the owner first and then the global pointer. It raises
// instead of returning nothing, so callers can use the reference without a test.
TF_Liquidacao_Titulo_Detalhe &TF_Liquidacao_Titulo_Modifica::Detalhe() const
{
    auto *detalhe = dynamic_cast<TF_Liquidacao_Titulo_Detalhe *>(Owner());
    if (!detalhe)
        detalhe = F_Liquidacao_Titulo_Detalhe;
    if (!detalhe)
        throw Exception(QStringLiteral("Detalhes Liquidação Título aberto sem a Liquidação de Títulos."));
    return *detalhe;
}

void TF_Liquidacao_Titulo_Modifica::FormShow(TObject *Sender)
{
    // In cancellation mode the stored open value does not include what the settlement being
    // cancelled paid, so a computed label takes the place of the bound text.
    lblValorAberto->SetVisible(vCancelamento);
    DBText5->SetVisible(!vCancelamento);
    if (vCancelamento)
        MostraValorAberto();

    // DBEdit6 may still be disabled from an earlier showing in gross mode, and it can be the first
    // field to receive the focus. It is therefore enabled before the base FormShow runs.
    DBEdit6->SetEnabled(true);
    FirstTabField = Editor->Bruto() ? DBEdit1 : DBEdit6;
    TF_DetailGrid2::FormShow(Sender);
    B_Novo->SetEnabled(false);

    // One of the pair is typed and the other computed. With Bruto true, DBEdit1 (gross) is open on
    // a white field and DBEdit6 (net) is grey and locked; with Bruto false it is the other way
    // round. This comes after the base FormShow, so the choice made here stands.
    TDBEdit *digitado = Editor->Bruto() ? DBEdit1 : DBEdit6;
    TDBEdit *calculado = Editor->Bruto() ? DBEdit6 : DBEdit1;
    calculado->SetEnabled(false);
    calculado->SetColor(clBtnFace);
    digitado->SetEnabled(true);
    digitado->SetColor(clWindow);

    AplicaParametros();

    Editor->Label1->SetVisible(false);
    Editor->Label2->SetVisible(false);

    MostraCotacao();

    ComboBox1->SetItemIndex(0);
    panelCriterio->SetVisible(vAlterar);
}

// Shows the open value as it would be with this settlement undone: the current open value plus the
// part of the title it paid. That part is the amount settled without its additions and with its
// discounts put back. For 105 settled, additions of 5 and discounts of 10, it is 105 - 5 + 10 =
// 110; with 20 still open the label shows 130. If the title has several rows in the transaction,
// the first by id counts.
void TF_Liquidacao_Titulo_Modifica::MostraValorAberto()
{
    TF_Liquidacao_Titulo_Detalhe &d = Detalhe();
    TDataSet *linha = d.Q_Transacao_Titulo_Receber.get();
    Currency pago;
    try {
        auto q = Consulta(QStringLiteral(
            "SELECT %1 VALOR_LIQUIDADO, ACRESCIMO1_DADO, ACRESCIMO2_DADO, DESCONTO1_DADO, DESCONTO2_DADO\n"
            "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
            " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
            "   AND SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
            " ORDER BY ID_TRANSACAO_TITULO_RECEBER"));
        q->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(d.v_id_transacao_liquidacao_cancela);
        q->ParamByName(QStringLiteral("sequencial_titulo_receber"))
            .SetAsFloat(linha->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
        q->Open();
        if (!q->IsEmpty())
            pago = ValorOuZero(q.get(), "VALOR_LIQUIDADO") - ValorOuZero(q.get(), "ACRESCIMO1_DADO") -
                   ValorOuZero(q.get(), "ACRESCIMO2_DADO") + ValorOuZero(q.get(), "DESCONTO1_DADO") +
                   ValorOuZero(q.get(), "DESCONTO2_DADO");
    } catch (const Exception &) {
        // What cannot be read counts as nothing paid.
        pago = Currency();
    }
    lblValorAberto->SetCaption(FormatCurr(QStringLiteral("###,###,##0.00"), ValorOuZero(linha, "VALOR_ABERTO") + pago));
}

// Loads the local company's receipt parameters for two uses: the accounts go into the v_conta
// fields that ContaPadrao reads, and the permission columns go to the editor. The joins are outer
// joins, so a parameter without a matching account still leaves the row and its permissions
// available.
void TF_Liquidacao_Titulo_Modifica::AplicaParametros()
{
    auto q = Consulta(QStringLiteral(
        "SELECT %1 P.REC_ACRESCIMO1_PERMITE_CONTA, P.REC_ACRESCIMO2_PERMITE_CONTA, P.REC_ACRESCIMO1_PERMITE_VALOR,\n"
        "       P.REC_ACRESCIMO2_PERMITE_VALOR, P.REC_DESCONTO1_PERMITE_CONTA, P.REC_DESCONTO2_PERMITE_CONTA,\n"
        "       P.REC_DESCONTO1_PERMITE_VALOR, P.REC_DESCONTO2_PERMITE_VALOR,\n"
        "       CA1.CONTA CONTA_ACRESCIMO1, CA2.CONTA CONTA_ACRESCIMO2, CD1.CONTA CONTA_DESCONTO1,\n"
        "       CD2.CONTA CONTA_DESCONTO2\n"
        "  FROM KORVA_FIN.PARAMETROS P\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2\n"
        " WHERE P.CODIGO_EMPRESA = :empresa"));
    q->ParamByName(QStringLiteral("empresa")).SetAsInteger(v_codigo_empresa_local);
    q->Open();
    const bool tem = !q->IsEmpty();
    // Without a parameter row there are no field values to read, so the four accounts fall back to
    // 0.
    auto numero = [&](const char *coluna) { return tem ? q->FieldByName(QString::fromLatin1(coluna))->AsFloat() : 0.0; };
    v_conta_acrescimo1 = numero("CONTA_ACRESCIMO1");
    v_conta_acrescimo2 = numero("CONTA_ACRESCIMO2");
    v_conta_desconto1 = numero("CONTA_DESCONTO1");
    v_conta_desconto2 = numero("CONTA_DESCONTO2");
    Editor->AplicaPermissoes(q.get(), clWindow);
}

// Shows the day's rate between the title's currency index and the header's, dated by DATA_BAIXA.
// With equal indexes both labels are hidden and the method returns before asking the database.
void TF_Liquidacao_Titulo_Modifica::MostraCotacao()
{
    TF_Liquidacao_Titulo_Detalhe &d = Detalhe();
    TDataSet *cabecalho = d.Q_Transacao_Liquidacao.get();
    TDataSet *linha = d.Q_Transacao_Titulo_Receber.get();
    TField *moedaTitulo = linha->FieldByName(QStringLiteral("CODIGO_INDICE"));
    const int indiceTitulo = moedaTitulo->AsInteger();
    const int indiceConta = cabecalho->FieldByName(QStringLiteral("CODIGO_INDICE"))->AsInteger();
    // A line still without its title (opened to add one) has no rate to show.
    const bool mesma = moedaTitulo->IsNull() || indiceTitulo == indiceConta;
    Label45->SetVisible(!mesma);
    Label3->SetVisible(!mesma);
    if (mesma)
        return;
    auto q = Consulta(QStringLiteral(
        "SELECT %1 KORVA_FIN.CONVERSAO_MOEDAS(:indice_titulo, :indice_conta, :data_base, 'R') COTACAO FROM DUAL"));
    q->ParamByName(QStringLiteral("indice_titulo")).SetAsInteger(indiceTitulo);
    // A header index of 0 is passed to the conversion as 1.
    q->ParamByName(QStringLiteral("indice_conta")).SetAsInteger(indiceConta == 0 ? 1 : indiceConta);
    q->ParamByName(QStringLiteral("data_base"))
        .SetAsDateTime(cabecalho->FieldByName(QStringLiteral("DATA_BAIXA"))->AsDateTime());
    q->Open();
    // A rate, not an amount: shown as the original shows it.
    const double cotacao = q->FieldByName(QStringLiteral("COTACAO"))->AsFloat();
    const QString cifra = cabecalho->FieldByName(QStringLiteral("CIFRA"))->AsString();
    TDataSet *moeda = d.Q_Moeda.get();
    // The currency query has to be open and hold a row before its symbol can be compared.
    // Otherwise the rate counts as foreign and takes the fixed format: 5.4321987 prints with four
    // decimals as 5.4322, while the national currency prints the number with its own digits.
    const bool nacional = moeda->Active() && !moeda->IsEmpty() &&
                          cifra == moeda->FieldByName(QStringLiteral("CIFRA_NACIONAL"))->AsString();
    Label3->SetCaption(DateToStr(cabecalho->FieldByName(QStringLiteral("DATA_BAIXA"))->AsDateTime()) +
                       QStringLiteral(" - ") + cifra + QLatin1Char(' ') +
                       (nacional ? FloatToStr(cotacao) : FormatFloat(QStringLiteral(",0.0000"), cotacao)));
}

// Text typed as a title number need not be a valid key, so changing the criterion starts again
// from an empty field.
void TF_Liquidacao_Titulo_Modifica::ComboBox1Change(TObject *) { Edit1->SetText(QString()); }

void TF_Liquidacao_Titulo_Modifica::Edit1KeyPress(TObject *, QChar &Key)
{
    // In key mode digits and backspace (character 8) pass. Setting Key to character 0 discards the
    // keystroke. Title numbers may contain other characters, so index 1 is not filtered.
    if (ComboBox1->ItemIndex() == 0 && !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) && Key != QChar(8))
        Key = QChar(0);
}

// Does not return: Abort raises a silent exception after the message. The callers rely on this and
// go on without a return statement, so a version that came back would let a refused title through.
void TF_Liquidacao_Titulo_Modifica::RecusaTitulo(const QString &Mensagem)
{
    MessageDlg(Mensagem, mtError, mbOK);
    // The exit is refused: the focus stays on Edit1.
    Abort();
}

// Checks the transaction now on screen, which in cancellation mode is the mirror and not the
// settlement being cancelled. It shows the message itself; the callers just leave, without the
// exception that RecusaTitulo raises.
bool TF_Liquidacao_Titulo_Modifica::JaNaTransacao(double Chave)
{
    auto q = Consulta(QStringLiteral(
        "SELECT %1 1 FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
        "   AND ID_TRANSACAO_LIQUIDACAO = :Id_Transacao_espelho"));
    q->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(Chave);
    q->ParamByName(QStringLiteral("Id_Transacao_espelho")).SetAsFloat(Detalhe().v_id_transacao_liquidacao);
    q->Open();
    if (q->IsEmpty())
        return false;
    MessageDlg(kJaExiste, mtError, mbOK);
    return true;
}

bool TF_Liquidacao_Titulo_Modifica::ChaveCancelamento(double &Chave)
{
    // Stays 0 when no open title has the number. The result is still true then, and the lookup in
    // AdicionaNoCancelamento is left to refuse the key.
    Chave = 0;
    if (ComboBox1->ItemIndex() == 0) {
        // StrToInt raises on text that is not a whole number or does not fit an int.
        Chave = double(StrToInt(Edit1->Text().trimmed()));
        return true;
    }
    const QString numero = Edit1->Text().trimmed();
    // Shared by the count here and by the choice dialog, so the user picks from the same open
    // titles that were counted. No company condition applies yet; TituloDaEmpresa tests that
    // afterwards.
    const QString de = QStringLiteral(
        "  FROM KORVA_FIN.TITULO_RECEBER TR\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TR.SEQUENCIAL_ESPECIE_TITULO\n"
        " WHERE TR.NUMERO_TITULO = :numero_titulo\n"
        "   AND TR.DATA_BAIXA IS NULL\n");
    auto q = Consulta(QStringLiteral("SELECT %1 TR.SEQUENCIAL_TITULO_RECEBER\n") + de +
                      QStringLiteral(" ORDER BY TR.SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("numero_titulo")).SetAsString(numero);
    q->Open();
    if (q->IsEmpty())
        return true;
    if (q->RecordCount() == 1) {
        Chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        return true;
    }
    // The tag is filled in by hand because this text goes to the search dialog and not through
    // Consulta.
    const QString sql = QStringLiteral(
                            "SELECT %1 TR.SEQUENCIAL_TITULO_RECEBER \"Chave\", TR.NUMERO_TITULO \"Número Título \",\n"
                            "       ET.CODIGO_ESPECIE \"Espécie\", TR.DATA_EMISSAO \"Data Emissão\",\n"
                            "       TR.DATA_VENCIMENTO \"Data Vencimento\"\n")
                            .arg(kPrg) +
                        de;
    TF_PesquisaGlobal5 *p = F_PesquisaGlobal5;
    if (!p)
        throw Exception(QStringLiteral("Pesquisa indisponível."));
    // The dialog wraps the statement; the number set beforehand stays bound.
    p->Query->Close();
    p->Query->SQL().SetText(sql);
    p->Query->ParamByName(QStringLiteral("numero_titulo")).SetAsString(numero);
    const QVariant escolhido = p->Open(sql, 1, 2, 3, pgWordSearch);
    if (escolhido.isNull())
        return false;
    Chave = escolhido.toDouble();
    return true;
}

// Unlike the cancellation search, this one never asks. Among open titles of the company with the
// same number it takes the lowest key: with keys 40 and 52 the result is 40. It returns 0 when
// there is none, which AdicionaNaLista then looks up like any other key.
double TF_Liquidacao_Titulo_Modifica::ChaveLista()
{
    if (ComboBox1->ItemIndex() == 0)
        return double(StrToInt(Edit1->Text().trimmed()));
    IContextoLiquidacao &contexto = Detalhe().Contexto();
    auto q = Consulta(QStringLiteral(
        "SELECT %1 TR.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TITULO_RECEBER TR\n"
        " WHERE TR.NUMERO_TITULO = :numero_titulo AND TR.DATA_BAIXA IS NULL\n"
        "   AND (:empresa = 0 OR TR.CODIGO_EMPRESA = :empresa) AND TR.CODIGO_EMPRESA_LOCAL = :local\n"
        " ORDER BY TR.SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("numero_titulo")).SetAsString(Edit1->Text().trimmed());
    q->ParamByName(QStringLiteral("empresa")).SetAsInteger(contexto.Empresa());
    q->ParamByName(QStringLiteral("local")).SetAsInteger(contexto.EmpresaLocal());
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
}

// Leaving the field is what adds the title. A blank field does nothing, so the user can move on
// freely, and a cancelled choice ends here without a change.
void TF_Liquidacao_Titulo_Modifica::Edit1Exit(TObject *)
{
    if (Edit1->Text().trimmed().isEmpty())
        return;
    if (vCancelamento) {
        double chave = 0;
        if (!ChaveCancelamento(chave))
            return;
        AdicionaNoCancelamento(chave);
    } else {
        AdicionaNaLista(ChaveLista());
    }
}

// Replaces the mirror with one that also holds the given title. PERTENCE counts the title's rows
// in the settlement being cancelled, so a settled title is accepted if it belongs there (count 1)
// and refused if not (count 0). An open title passes without regard to the count.
void TF_Liquidacao_Titulo_Modifica::AdicionaNoCancelamento(double Chave)
{
    TF_Liquidacao_Titulo_Detalhe &d = Detalhe();
    IContextoLiquidacao &contexto = d.Contexto();
    auto titulo = TituloDaEmpresa(
        QStringLiteral("TR.DATA_BAIXA,\n"
                       "       (SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER T\n"
                       "         WHERE T.ID_TRANSACAO_LIQUIDACAO = :transacao\n"
                       "           AND T.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER) PERTENCE"),
        QString(), Chave, contexto, [&](TQuery &q) {
            q.ParamByName(QStringLiteral("transacao")).SetAsFloat(d.v_id_transacao_liquidacao_cancela);
        });
    if (titulo->IsEmpty())
        RecusaTitulo(QStringLiteral("Título receber inexistente nesta empresa ou não pertence a esta Liquidação!"));
    if (!titulo->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() &&
        titulo->FieldByName(QStringLiteral("PERTENCE"))->AsInteger() == 0)
        RecusaTitulo(QStringLiteral("Título receber baixado ou não perternce a esta liquidação!"));
    if (JaNaTransacao(Chave))
        return;

    // The titles the new mirror is to hold: the added one, then those on
    // screen in their order (read from the server, leaving the row being
    // edited alone).
    const double anterior = d.v_id_transacao_liquidacao;
    // Has to be read before the unit below cancels the previous mirror, which is where these rows
    // come from.
    const QList<double> naTela = TitulosDaTransacao(anterior);

    // The new mirror and the end of the previous one are one piece of work:
    // a failure anywhere leaves the previous mirror as it was.
    double novo = 0;
    {
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
        // List 2 is emptied and filled again, the added title first. With 11 and 12 on screen and
        // 15 added, it holds 15, 11, 12 when the mirror is created.
        LimpaClausulaIn(2);
        AdicionaClausulaIn(2, Chave);
        for (double t : naTela)
            AdicionaClausulaIn(2, t);
        novo = contexto.CriarEspelhoTransacao(d.v_id_transacao_liquidacao_cancela);
        // A result of 0 means no mirror was created. The previous one is then neither cancelled
        // nor replaced on screen, and just the input field is cleared.
        if (novo != 0) {
            auto cancela = Consulta(QStringLiteral(
                "CALL %1 KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(:id_transacao_liquidacao)"));
            cancela->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(anterior);
            cancela->ExecSQL();
            // The types the settlement may use follow its titles (list 5),
            // the added one included.
            LimpaClausulaIn(5);
            for (double t : TitulosDaTransacao(novo))
                AdicionaClausulaIn(5, t);
        }
        unidade.Commit();
    }
    if (novo != 0) {
        d.Set_ID_TRANSACAO_LIQUIDACAO(novo);
        TQuery *titulos = d.Q_Transacao_Titulo_Receber.get();
        // An unsaved row belongs to the mirror that was just replaced, so it is dropped before the
        // query is closed and opened with the new id.
        if (titulos->State() == dsInsert || titulos->State() == dsEdit)
            titulos->Cancel();
        titulos->Close();
        titulos->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(novo);
        titulos->Open();
        titulos->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), Chave);
        titulos->Edit();

        TQuery *cabecalho = d.Q_Transacao_Liquidacao.get();
        cabecalho->Close();
        cabecalho->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(novo);
        cabecalho->Open();
        cabecalho->Edit();

        // The three queries are bound to the transaction id separately. Each has to be closed,
        // rebound and opened, or it would go on showing rows of the cancelled mirror.
        TQuery *tipos = d.Q_Transacao_Tipo_Baixa.get();
        tipos->Close();
        tipos->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(novo);
        tipos->ParamByName(QStringLiteral("consultando")).SetAsInteger(d.v_consultando ? 1 : 0);
        tipos->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(contexto.Empresa());
        tipos->Open();
    }
    Edit1->SetText(QString());
    FocaAoTerminar(Edit1);
}

// Adds an open title to the chosen ones and has validarTitulos build the settlement again. In
// contrast to the cancellation path, the old transaction is cancelled first and the new one built
// after it, both within the same unit of work.
void TF_Liquidacao_Titulo_Modifica::AdicionaNaLista(double Chave)
{
    TF_Liquidacao_Titulo_Detalhe &d = Detalhe();
    IContextoLiquidacao &contexto = d.Contexto();
    auto titulo = TituloDaEmpresa(QStringLiteral("1"), QStringLiteral("\n   AND TR.DATA_BAIXA IS NULL"), Chave, contexto);
    if (titulo->IsEmpty())
        RecusaTitulo(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
    // Refused before the lists change, so a refusal leaves nothing behind.
    if (JaNaTransacao(Chave))
        return;
    AdicionaClausulaIn(1, Chave);
    AdicionaClausulaIn(2, Chave);

    // The settlement is built again from the list's chosen titles; the one
    // it replaces ends with it, or stays when the new one cannot be built.
    const double anterior = d.v_id_transacao_liquidacao;
    TQuery *titulos = d.Q_Transacao_Titulo_Receber.get();
    try {
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
        auto cancela = Consulta(QStringLiteral(
            "CALL %1 KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(:id_transacao_liquidacao)"));
        cancela->ParamByName(QStringLiteral("id_transacao_liquidacao")).SetAsFloat(anterior);
        cancela->ExecSQL();
        if (titulos->State() == dsInsert || titulos->State() == dsEdit)
            titulos->Cancel();
        d.validarTitulos();
        unidade.Commit();
    } catch (...) {
        // The unit of work covers the database but not this field, which may already hold the new
        // id. It is put back by hand before the exception goes on to the caller.
        d.v_id_transacao_liquidacao = anterior;
        throw;
    }

    // Runs after the commit and covers all chosen titles, not just the added one. Each gets its
    // own CODIGO_INDICE as its receipt currency; a title that is not found is skipped. The list is
    // refreshed after the loop, once the currencies are recorded.
    for (double escolhido : contexto.TitulosSelecionados()) {
        auto moeda = Consulta(QStringLiteral(
            "SELECT %1 TR.SEQUENCIAL_TITULO_RECEBER, TR.CODIGO_INDICE FROM KORVA_FIN.TITULO_RECEBER TR\n"
            " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :chave"));
        moeda->ParamByName(QStringLiteral("chave")).SetAsFloat(escolhido);
        moeda->Open();
        if (!moeda->IsEmpty())
            contexto.AtualizaMoedaLiquidacao(escolhido, moeda->FieldByName(QStringLiteral("CODIGO_INDICE"))->AsInteger());
    }
    contexto.AtualizaLista();

    Edit1->SetText(QString());
    FocaAoTerminar(Edit1);
    // Comes last, so that the line left in edit mode is the added title. The query has to be open
    // at this point.
    titulos->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), Chave);
    titulos->Edit();
}

void TF_Liquidacao_Titulo_Modifica::TerminaEdicao()
{
    SetActiveControl(nullptr);
    Editor->Atualiza_Valor();
}

// The order matters: the pending edit is finished and the amounts recomputed before the base
// handler acts on the record.
void TF_Liquidacao_Titulo_Modifica::B_GravaClick(TObject *Sender)
{
    TerminaEdicao();
    TF_DetailGrid2::B_GravaClick(Sender);
}

// Leaving takes the same steps as saving, so the base handler meets the record with its amounts up
// to date.
void TF_Liquidacao_Titulo_Modifica::B_SairClick(TObject *Sender)
{
    TerminaEdicao();
    TF_DetailGrid2::B_SairClick(Sender);
}

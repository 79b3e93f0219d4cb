/*
 * Prints an authentication line for the titles of a settlement transaction, one after another, and
 * ends with a summary by settlement type. The opener first sets the transaction and mode, then
 * calls ShowModal; FormShow loads the titles and the number of the first slip. Each pass prints
 * the current title, journals the line and enables the button that leads on, which is Próximo
 * until the last title and Fechar there. The enabled state of those two buttons also records
 * whether the current title has been printed. Fechar prints the totals and marks the run as
 * complete, which ShowModal checks on return.
 */
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/matrix/PortaImpressora.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/LinhaAutenticacao.h"
#include "settlement/TitulosTransacao.h"

#include <memory>

namespace {

const QString kPorta = QStringLiteral("\\LPT1");
const QString kErroImpressora = QStringLiteral("Erro na comunicação com a impressora!");

// The slip printer, or null after telling the user it cannot be reached.
std::unique_ptr<TPortaImpressora> AbrePorta()
{
    // Only EInOutError becomes a message and a null result; other exceptions pass to the caller.
    // The click handlers test for null and return, which leaves the form open for another try.
    try {
        return std::make_unique<TPortaImpressora>(kPorta, LeConfiguracaoInstalacao().Portas);
    } catch (const EInOutError &) {
        MessageDlg(kErroImpressora, mtError, mbOK);
        return nullptr;
    }
}

TSpeedButton *Botao(TForm *Form, const char *Nome, const QString &Caption, int Left)
{
    auto *b = new TSpeedButton(Form, Form);
    b->SetName(QString::fromLatin1(Nome));
    b->SetCaption(Caption);
    b->SetBounds(Left, 96, 90, 28);
    return b;
}

TLabel *Rotulo(TForm *Form, const char *Nome, const QString &Caption, int Top)
{
    auto *l = new TLabel(Form, Form);
    l->SetName(QString::fromLatin1(Nome));
    l->SetCaption(Caption);
    l->SetBounds(80, Top, 120, 16);
    return l;
}

TDBText *Dado(TForm *Form, const char *Nome, TDataSource *Fonte, const char *Campo, int Top)
{
    auto *d = new TDBText(Form, Form);
    d->SetName(QString::fromLatin1(Nome));
    d->SetDataSource(Fonte);
    d->SetDataField(QString::fromLatin1(Campo));
    d->SetBounds(200, Top, 110, 16);
    return d;
}

} // namespace

TF_Liquidacao_Titulo_Autenticacao::TF_Liquidacao_Titulo_Autenticacao(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Autenticacao"));
    SetCaption(QStringLiteral("Autenticação de Documento"));
    // Single border and no title-bar buttons but the close box, which
    // abandons the authentication like Esc.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused control does, so Esc reaches FormKeyDown wherever the
    // focus is.
    SetKeyPreview(true);
    SetBounds(0, 0, 330, 140);

    Q_Titulos = std::make_unique<TQuery>(QStringLiteral("Q_Titulos"), QStringLiteral("Data_Base"));
    Q_Titulos->SQL().SetText(SqlTitulosTransacao(QStringLiteral("/*PRG U_Liquidacao_Titulo_Autenticacao */")));
    Q_Totais = std::make_unique<TQuery>(QStringLiteral("Q_Totais"), QStringLiteral("Data_Base"));
    // The inner SUM totals one type and the window SUM adds those totals up, repeating the result
    // on every row. With types of 30.00 and 70.00, both rows carry TOTAL_GERAL 100.00, so
    // B_FecharClick can read it from the first row.
    Q_Totais->SQL().SetText(QStringLiteral(
        "SELECT /*PRG U_Liquidacao_Titulo_Autenticacao */\n"
        "       TB.TIPO,\n"
        "       CASE TB.TIPO WHEN 'C' THEN 'Cheque Pré-Datado' WHEN 'B' THEN 'Banco' WHEN 'N' THEN 'Cancelamento'\n"
        "                    WHEN 'D' THEN 'A Vista' WHEN 'F' THEN 'Desconto Folha' WHEN 'V' THEN 'Conversão'\n"
        "                    WHEN 'P' THEN 'Nota Promissória' END TIPO_BAIXA,\n"
        "       SUM(TTB.VALOR) TOTAL,\n"
        "       SUM(SUM(TTB.VALOR)) OVER () TOTAL_GERAL\n"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
        " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
        " GROUP BY TB.TIPO\n"
        " ORDER BY TB.TIPO"));
    DataSource1 = std::make_unique<TDataSource>(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Q_Titulos.get());

    Image1 = new TImage(this, this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetBounds(8, 8, 64, 64);
    Label1 = Rotulo(this, "Label1", QStringLiteral("Número do Título  "), 24);
    L_Valor = Rotulo(this, "L_Valor", QStringLiteral("Valor Liquidado  "), 52);
    DBText1 = Dado(this, "DBText1", DataSource1.get(), "NUMERO_TITULO", 24);
    DBText2 = Dado(this, "DBText2", DataSource1.get(), "VALOR_LIQUIDADO", 52);

    B_Autenticar = Botao(this, "B_Autenticar", QStringLiteral("Autenticar"), 20);
    B_Proximo = Botao(this, "B_Proximo", QStringLiteral("Próximo"), 118);
    B_Fechar = Botao(this, "B_Fechar", QStringLiteral("Fechar"), 216);
    // Both stay disabled until B_AutenticarClick has printed and journalled a title, so no title
    // can be skipped.
    B_Proximo->SetEnabled(false);
    B_Fechar->SetEnabled(false);
    B_Fechar->SetVisible(false);

    B_Autenticar->OnClick = [this](TObject *s) { B_AutenticarClick(s); };
    B_Proximo->OnClick = [this](TObject *s) { B_ProximoClick(s); };
    B_Fechar->OnClick = [this](TObject *s) { B_FecharClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

void TF_Liquidacao_Titulo_Autenticacao::Set_ID_TRANSACAO_LIQUIDACAO(double valor)
{
    v_id_transacao_liquidacao = valor;
    v_cancelando = true;
    // Taken from the session as a fallback: FormShow replaces it when the first title names a
    // local company.
    v_codigo_empresa = EmpresaAtual().toInt();
    L_Valor->SetCaption(QStringLiteral("Valor Cancelado :"));
}

void TF_Liquidacao_Titulo_Autenticacao::SetContextoLiquidacao(double IdTransacaoLiquidacao)
{
    v_id_transacao_liquidacao = IdTransacaoLiquidacao;
    v_cancelando = false;
}

TModalResult TF_Liquidacao_Titulo_Autenticacao::ShowModal()
{
    const TModalResult resultado = TForm::ShowModal();
    // Closing without the summary leaves v_concluido false, and Abort then raises the silent
    // exception in the caller's code rather than returning a result the caller might not check.
    if (!v_concluido)
        Abort();
    return resultado;
}

void TF_Liquidacao_Titulo_Autenticacao::FormShow(TObject *)
{
    Q_Titulos->Close();
    Q_Titulos->ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsFloat(v_id_transacao_liquidacao);
    Q_Titulos->Open();
    Q_Titulos->First();
    if (auto *v = Q_Titulos->FieldByName("VALOR_LIQUIDADO"))
        v->DisplayFormat = QStringLiteral(",0.00");
    // Slip numbers start one above the SEQUENCIAL of the first row: 41 there makes the first slip
    // 42, and B_ProximoClick adds 1 for each further title.
    xSequencial = Q_Titulos->FieldByName("SEQUENCIAL")->AsFloat() + 1;
    // The slip carries the company the operation was made in.
    if (!Q_Titulos->IsEmpty() && !Q_Titulos->FieldByName("CODIGO_EMPRESA_LOCAL")->IsNull())
        v_codigo_empresa = Q_Titulos->FieldByName("CODIGO_EMPRESA_LOCAL")->AsInteger();
    else if (!v_cancelando || v_codigo_empresa == 0)
        v_codigo_empresa = EmpresaAtual().toInt();
    B_Proximo->SetEnabled(false);
    B_Fechar->SetEnabled(false);
    AjustaBotoes();
}

// Decides which of Próximo and Fechar is visible, from the position in Q_Titulos. It runs after
// each cursor move, and the enabled state is left to the callers except when there are no titles.
void TF_Liquidacao_Titulo_Autenticacao::AjustaBotoes()
{
    if (Q_Titulos->IsEmpty()) {
        // Nothing to authenticate: only the summary is left.
        B_Autenticar->SetEnabled(false);
        B_Proximo->SetVisible(false);
        B_Fechar->SetVisible(true);
        B_Fechar->SetEnabled(true);
        return;
    }
    // The row whose id equals ULTIMO_ID is the last one, so Fechar takes the place of Próximo
    // there.
    const bool ultimo = Q_Titulos->FieldByName("ID_TRANSACAO_TITULO_RECEBER")->AsLargeInt() ==
                        Q_Titulos->FieldByName("ULTIMO_ID")->AsLargeInt();
    B_Proximo->SetVisible(!ultimo);
    B_Fechar->SetVisible(ultimo);
}

// Builds the line from the current title, prints it twice on the slip, journals it and then
// unlocks the way on. The order matters: a printer that cannot be opened ends the method before a
// journal row is written.
void TF_Liquidacao_Titulo_Autenticacao::B_AutenticarClick(TObject *)
{
    const QChar sinal = v_cancelando ? QLatin1Char('-') : QLatin1Char('+');
    TDadosAutenticacao dados;
    dados.CodigoEmpresa = v_codigo_empresa;
    dados.IdTransacaoLiquidacao = qint64(v_id_transacao_liquidacao);
    dados.Sequencial = qint64(xSequencial);
    dados.Data = Q_Titulos->FieldByName("DATA")->AsDateTime();
    dados.Usuario = Q_Titulos->FieldByName("USUARIO")->AsString();
    dados.CodigoCliente = Q_Titulos->FieldByName("CODIGO_CLIENTE")->AsLargeInt();
    dados.SequencialTituloReceber = Q_Titulos->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsLargeInt();
    dados.ValorLiquidado = Q_Titulos->FieldByName("VALOR_LIQUIDADO")->AsCurrency();
    dados.Sinal = sinal;
    const QString linha1 = LinhaAutenticacao(dados);

    // FormShow and B_ProximoClick disable both buttons and a finished print enables both, so
    // either one being enabled means this title was already printed. The hidden button counts too,
    // as its enabled state is set along with the visible one.
    const bool repetida = B_Proximo->Enabled() || B_Fechar->Enabled();
    const QChar tipo = repetida ? QLatin1Char('*') : sinal;
    // On a repeat, the second copy and the journal carry '*' in place of the sign, while linha1
    // keeps the original '+' or '-'.
    const QString linha2 = repetida ? LinhaAutenticacaoComSinal(linha1, tipo) : linha1;

    std::unique_ptr<TPortaImpressora> porta = AbrePorta();
    if (!porta)
        return;
    porta->Escreve(QByteArray("\x1B" "y0"));
    porta->Escreve(QByteArray("\x1B" "a1"));
    porta->Escreve(ToWindows1252(linha1) + '\r');
    porta->Escreve(QByteArray("\x03"));
    porta->Escreve(QByteArray("\x1B" "a0"));
    porta->Escreve(ToWindows1252(linha2) + '\n');
    porta->Fecha();

    TQuery insere(QStringLiteral("Q_Caixa_Financeira"), QStringLiteral("Data_Base"));
    insere.SQL().SetText(QStringLiteral(
        "INSERT /*PRG U_Liquidacao_Titulo_Autenticacao */ INTO KORVA_FIN.CAIXA_FINANCEIRA\n"
        "  (ID_CAIXA_FINANCEIRA, SEQUENCIAL_CONTA_CORRENTE, VALOR, TIPO, LINHA_IMPRESSA, SEQUENCIAL)\n"
        "VALUES (korva_fin.sq_caixa_financeira.NEXTVAL, :SEQUENCIAL_CONTA_CORRENTE, :VALOR, :TIPO,\n"
        "        :LINHA_IMPRESSA, :SEQUENCIAL)"));
    insere.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(Q_Titulos->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
    insere.ParamByName("VALOR").SetAsCurrency(dados.ValorLiquidado);
    insere.ParamByName("TIPO").SetAsString(QString(tipo));
    // The journal keeps linha2, the same text as the second printed copy, and TIPO holds the
    // matching sign or '*'.
    insere.ParamByName("LINHA_IMPRESSA").SetAsString(linha2);
    insere.ParamByName("SEQUENCIAL").SetAsFloat(xSequencial);
    insere.ExecSQL();

    B_Proximo->SetEnabled(true);
    B_Fechar->SetEnabled(true);
}

void TF_Liquidacao_Titulo_Autenticacao::B_ProximoClick(TObject *)
{
    Q_Titulos->Next();
    xSequencial += 1;
    // The new title has not been printed yet, so both buttons lock again; this also clears the
    // repeat condition tested in B_AutenticarClick.
    B_Proximo->SetEnabled(false);
    B_Fechar->SetEnabled(false);
    AjustaBotoes();
}

void TF_Liquidacao_Titulo_Autenticacao::B_FecharClick(TObject *)
{
    Q_Totais->Close();
    Q_Totais->ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsFloat(v_id_transacao_liquidacao);
    Q_Totais->Open();
    QList<TTotalTipoBaixa> totais;
    const Currency totalGeral = Q_Totais->FieldByName("TOTAL_GERAL")->AsCurrency();
    for (Q_Totais->First(); !Q_Totais->Eof(); Q_Totais->Next())
        totais.append({Q_Totais->FieldByName("TIPO_BAIXA")->AsString(), Q_Totais->FieldByName("TOTAL")->AsCurrency()});

    // If the printer does not open, v_concluido stays false and the form stays open, so the
    // summary can be asked for again.
    std::unique_ptr<TPortaImpressora> porta = AbrePorta();
    if (!porta)
        return;
    porta->Escreve(ToWindows1252(ResumoAutenticacao(totais, totalGeral)));
    porta->Fecha();
    // Set once the summary has been sent and before the form closes, because ShowModal tests it as
    // soon as the modal loop ends.
    v_concluido = true;
    if (Modal())
        SetModalResult(mrOk);
    else
        Close();
}

void TF_Liquidacao_Titulo_Autenticacao::FormKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        // Zeroing the key marks it as handled. Close then leaves v_concluido false, so a modal run
        // ends in the abort raised by ShowModal.
        Key = 0;
        Close();
    }
}

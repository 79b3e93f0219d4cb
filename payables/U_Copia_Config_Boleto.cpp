/*
 * Asks for a destination bank and has a stored function copy one bar-code type to it. The source
 * is not chosen here: idTipoCodBarOrigem and the two source labels have to be filled in before the
 * dialog is used. The bank code is typed or picked from a search, and both ways end in
 * edtBancoExit, which shows the bank's name. OK looks the code up again and runs the copy inside a
 * unit of work before handing over to the base class.
 */
#include "payables/U_Copia_Config_Boleto.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/Dialogs.h"

const QString MsgFalhaCopiaTipo = QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\r\r");

namespace {

const QString Advertencia = QStringLiteral(".:: Advertência ::.");

// A null name leaves the label unnamed, which is used for fixed captions; the labels whose text
// changes later get a name.
TLabel *Rotulo(TForm *form, const char *nome, const QString &texto, int left, int top, int width)
{
    auto *l = new TLabel(form, form);
    if (nome)
        l->SetName(QString::fromLatin1(nome));
    l->SetBounds(left, top, width, 16);
    l->SetCaption(texto);
    return l;
}

} // namespace

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Copia_Config_Boleto"));
    SetCaption(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    SetBounds(0, 0, 470, 220);
    SetPosition(poScreenCenter);

    Rotulo(this, nullptr, QStringLiteral("Banco Origem"), 10, 50, 100);
    L_BancoOrigem = Rotulo(this, "L_BancoOrigem", QString(), 115, 50, 340);
    Rotulo(this, nullptr, QStringLiteral("Tipo CodBar"), 10, 75, 100);
    L_TipoCodBarOrigem = Rotulo(this, "L_TipoCodBarOrigem", QString(), 115, 75, 340);
    Rotulo(this, nullptr, QStringLiteral("Banco Destino"), 10, 110, 100);
    edtBanco = new TEdit(this, this);
    edtBanco->SetName(QStringLiteral("edtBanco"));
    edtBanco->SetBounds(115, 106, 60, 22);
    // Zero stands for no bank chosen yet; edtBancoExit shows no name for it.
    edtBanco->SetText(QStringLiteral("0"));
    b_banco = new TSpeedButton(this, this);
    b_banco->SetName(QStringLiteral("b_banco"));
    b_banco->SetBounds(177, 106, 22, 22);
    Label36 = Rotulo(this, "Label36", QString(), 205, 110, 250);

    edtBanco->OnExit = [this](TObject *s) { edtBancoExit(s); };
    edtBanco->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { edtBancoKeyDown(s, k, sh); };
    edtBanco->OnKeyPress = [this](TObject *s, QChar &k) { edtBancoKeyPress(s, k); };
    b_banco->OnClick = [this](TObject *s) { b_bancoClick(s); };
    // This takes the place of any handler the base put on B_OK, so the base's own OK step runs
    // only through the explicit call at the end of B_OKClick.
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
}

// Replacing Key with the null character drops the keystroke; character 8, backspace, has to pass
// so the code can be corrected.
void TF_Copia_Config_Boleto::edtBancoKeyPress(TObject *, QChar &Key)
{
    // A whole bank number: digits only.
    if (!(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) && Key != QChar(8))
        Key = QChar(0);
}

void TF_Copia_Config_Boleto::b_bancoClick(TObject *)
{
    F_PesquisaGlobal->Query->SQL().SetLines(
        {QStringLiteral("SELECT /*PRG #3564*/ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO"),
         QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch"), QStringLiteral("ORDER BY NOME")});
    // Result fields count from 1, so 2 is CODIGO_BANCO. Reordering the SELECT columns means
    // changing this number too.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    edtBanco->SetText(escolha.toString());
    // The handler is called directly so the name of the picked bank appears at once, without
    // waiting for the edit to lose focus.
    edtBancoExit(edtBanco);
}

void TF_Copia_Config_Boleto::edtBancoExit(TObject *)
{
    const QString codigo = edtBanco->Text().trimmed();
    // toLongLong gives 0 for text that is not a number, so an empty text, "0" and "000" all clear
    // the name without a query.
    if (codigo.isEmpty() || codigo.toLongLong() == 0) {
        Label36->SetCaption(QString());
        return;
    }
    Label36->SetCaption(
        BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                   QString(), codigo)
            .toString());
}

void TF_Copia_Config_Boleto::edtBancoKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        b_banco->Click();
}

void TF_Copia_Config_Boleto::B_OKClick(TObject *Sender)
{
    const QString destino = edtBanco->Text().trimmed();
    // The code is checked against the table again, as OK can be reached with a code whose name
    // lookup found nothing. An empty text counts as not found without a query.
    const QVariant existe =
        destino.isEmpty() ? QVariant()
                          : BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                       QStringLiteral("CODIGO_BANCO"), QString(), destino);
    if (existe.isNull()) {
        Application->MessageBox(QStringLiteral("Banco Destino informado (") + edtBanco->Text() +
                                    QStringLiteral(") não encontrado !") + QStringLiteral("\r") +
                                    QStringLiteral("Informe um Banco válido!"),
                                Advertencia, MB_ICONWARNING);
        edtBanco->SetFocus();
        // Abort leaves by exception, so neither the copy nor the base's OK step runs for an
        // unknown bank.
        Abort();
    }
    try {
        // The type and every row of its map are copied whole or not at all,
        // inside the caller's transaction when there is one.
        TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
        TQuery Q_ExecCopia(QStringLiteral("Q_ExecCopia"), QStringLiteral("Data_Base"));
        Q_ExecCopia.SQL().SetText(QStringLiteral(
            "SELECT /*PRG #3564*/ KORVA_FIN.COPIA_TIPO_CODBAR(:id_tipo_codbar_origem, :codigo_banco_destino) ID\n"
            "  FROM DUAL"));
        // The key is held as a double; going through qint64 keeps all its digits. QString::number
        // on the double 1234567 would give "1.23457e+06".
        Q_ExecCopia.ParamByName("id_tipo_codbar_origem").SetAsUntypedText(QString::number(qint64(idTipoCodBarOrigem)));
        Q_ExecCopia.ParamByName("codigo_banco_destino").SetAsUntypedText(destino);
        Q_ExecCopia.Open();
        Q_ExecCopia.Close();
        unidade.Commit();
    } catch (const EAbort &) {
        // EAbort is the silent exception, so it is caught first and passed on; the handler below
        // would show it as a failed copy.
        throw;
    } catch (const Exception &e) {
        Application->MessageBox(MsgFalhaCopiaTipo + e.Message(), Advertencia, MB_ICONWARNING);
    }
    TFilter::B_OKClick(Sender);
}

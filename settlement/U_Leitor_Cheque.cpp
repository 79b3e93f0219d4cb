/*
 * Fills a cheque's bank, agency, number and account fields from one line of text. Packets cut from
 * the serial port and lines typed into DBEdit4 take the same path: ComDataPacket1Packet cleans the
 * line, SeparaCMC7 splits it, and the parts go into the dataset behind DBEdit4. FormShow must run
 * first, because it reads whether a reader is in use, and ConfiguraLeitor sets the Tipo_Leitor
 * that decides which controls are locked. The policy chosen in the constructor settles where the
 * two forms differ.
 */
#include "settlement/U_Leitor_Cheque.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

const QString MsgTamanhoCodigoBarra = QStringLiteral("Quantidade de caracteres inválida para o código de barras !");
const QString MsgErroAberturaLeitor =
    QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                   "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
const QString MsgErroLeituraCheque = QStringLiteral("Erro na leitura do cheque!");

namespace {

// Counted after LimpaCMC7, not on the raw text received or typed.
constexpr int TamanhoCMC7 = 30;

// How the reader frames its line: STX "<" ... ":" ETX.
const QString InicioPacote = QStringLiteral("\x02<");
const QString FimPacote = QStringLiteral(":\x03");

// Locks by read-only rather than by disabling, so a locked edit can still take the focus; the
// colour shows the state.
void Somente(TCustomEdit *edit, bool somenteLeitura)
{
    edit->SetReadOnly(somenteLeitura);
    edit->SetColor(somenteLeitura ? clBtnFace : clWindow);
}

} // namespace

TPoliticaLeitor PoliticaLeitor(TFormularioCheque formulario)
{
    if (formulario == TFormularioCheque::Liquidacao)
        return {.FechaAntesDaConsulta = true,
                .TipoSoComLinha = true,
                .LimpaAoSair = true,
                .TamanhoSoNaInclusao = false,
                .FocaPrimeiroCampo = true,
                .FechaAoFechar = true};
    return {.FechaAntesDaConsulta = false,
            .TipoSoComLinha = false,
            .LimpaAoSair = false,
            .TamanhoSoNaInclusao = true,
            .FocaPrimeiroCampo = false,
            .FechaAoFechar = false};
}

// Cuts by fixed position and skips characters 8-11, 18-19 and 30. It checks no length itself: a
// short line gives short or empty parts.
TCamposCMC7 SeparaCMC7(const QString &linha)
{
    TCamposCMC7 c;
    c.Banco = linha.mid(0, 3);
    c.Agencia = linha.mid(3, 4);
    c.Cheque = linha.mid(11, 6);
    // The account field of the line is ten characters wide, zero-filled; the
    // cheque's account is kept as the bank prints it.
    QString conta = linha.mid(19, 10);
    qsizetype zeros = 0;
    // Stops before the last character, so "0000012345" gives "12345" and "0000000000" gives "0".
    // For an empty account the limit is -1 and the loop doesn't run.
    while (zeros < conta.size() - 1 && conta.at(zeros) == QLatin1Char('0'))
        ++zeros;
    c.Conta = conta.mid(zeros);
    return c;
}

TLeitorCheque::TLeitorCheque(TFormularioCheque formulario, const TControlesLeitor &controles)
    : TComponent(controles.Form), m_politica(PoliticaLeitor(formulario)), m_c(controles)
{
    SetName(QStringLiteral("LeitorCheque"));
    // The reader's design values, in force wherever the settings row gives
    // nothing recognised.
    ComPort = new TComPort(this);
    ComPort->SetName(QStringLiteral("ComPort"));
    TComSettings &s = ComPort->Settings();
    s.Port = QStringLiteral("COM2");
    s.BaudRate = 2400;
    s.DataBits = dbSeven;
    s.Parity = prNone;
    s.StopBits = sbOneStopBit;
    s.FlowControl = fcNone;
    ComPort->OnAfterOpen = [this](TObject *sender) { ComPortAfterOpen(sender); };
    ComPort->OnAfterClose = [this](TObject *sender) { ComPortAfterClose(sender); };

    ComDataPacket1 = new TComDataPacket(this);
    ComDataPacket1->SetName(QStringLiteral("ComDataPacket1"));
    ComDataPacket1->SetComPort(ComPort);
    ComDataPacket1->QuietInterval = LeConfiguracaoInstalacao().IntervaloSilencioLeitor;
    ComDataPacket1->OnPacket = [this](TObject *sender, const QString &str) { ComDataPacket1Packet(sender, str); };

    ComLed1 = new TComLed(this, m_c.Barra);
    ComLed1->SetName(QStringLiteral("ComLed1"));
    ComLed1->SetComPort(ComPort);
    ComLed1->SetHint(QStringLiteral("Leitor Desativado"));
    ComLed1->SetShowHint(true);

    B_Porta = new TSpeedButton(this, m_c.Barra);
    B_Porta->SetName(QStringLiteral("B_Porta"));
    B_Porta->SetCaption(QStringLiteral("Configurar"));
    B_Porta->OnClick = [this](TObject *sender) { B_PortaClick(sender); };

    Q_ParametroPerifericos = std::make_unique<TQuery>(QStringLiteral("Q_ParametroPerifericos"),
                                                      QStringLiteral("Data_Base"));
    Q_ParametroPerifericos->SQL().SetText(QStringLiteral("SELECT /*PRG #6018 */ *\n"
                                                         "  FROM KORVA_PCP.PARAMETRO_BALANCA\n"
                                                         " WHERE codigo_empresa = :codigo_empresa\n"
                                                         "   AND estacao = :estacao"));

    // These assignments replace any handler the form had set on the two controls before.
    m_c.DBEdit4->OnExit = [this](TObject *sender) { DBEdit4Exit(sender); };
    m_c.B_CodigoBarra->OnClick = [this](TObject *sender) { B_CodigoBarraClick(sender); };
}

TLeitorCheque::~TLeitorCheque()
{
    // The port goes with the form; its close must not reach controls being
    // freed.
    ComPort->OnAfterClose = nullptr;
    ComPort->Close();
}

// Asked of the edit at each use, not kept, so the edit needs a data source with a dataset by then.
TDataSet *TLeitorCheque::Dados() const
{
    return m_c.DBEdit4->DataSource()->DataSet();
}

// Without a FormDaUnidade function the answer is no, and then typed lines are dropped as well as
// packets.
bool TLeitorCheque::FormAtivo() const
{
    TForm *form = m_c.FormDaUnidade ? m_c.FormDaUnidade() : nullptr;
    return form && !m_mostrandoMensagem && Screen->ActiveForm() == form;
}

int TLeitorCheque::Mensagem(const QString &texto)
{
    // A packet that arrives while the box is up is not for this cheque.
    m_mostrandoMensagem = true;
    // Clears the flag even when the dialog throws; otherwise each later packet would be ignored.
    struct Fim {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_mostrandoMensagem};
    return MessageDlg(texto, mtError, mbOK);
}

void TLeitorCheque::FormShow()
{
    const QVariant configuracao = LeConfiguracao(QStringLiteral("UTILIZA_LEITOR_CHEQUE"));
    // A null setting counts as 0, and only 1 turns the reader on.
    utiliza_leitor_cheque = configuracao.isNull() ? 0 : int(configuracao.toDouble());
    TCustomEdit *campos[] = {m_c.DBEdit1, m_c.DBEdit7, m_c.DBEdit2, m_c.DBEdit3};
    if (utiliza_leitor_cheque == 1) {
        try {
            B_Porta->SetVisible(true);
            ComLed1->SetVisible(true);
            for (TCustomEdit *e : campos)
                Somente(e, true);
            m_c.b_banco->SetEnabled(false);
            // Has to come before the test below, which uses the Tipo_Leitor it sets. It reports a
            // failed opening itself and returns, so the locking still goes on.
            ConfiguraLeitor();
            // With "L" the edit is open for typing from the start and the button has no use. With
            // another kind the edit stays locked until B_CodigoBarra is clicked.
            if (Tipo_Leitor == QLatin1String("L")) {
                Somente(m_c.DBEdit4, false);
                m_c.B_CodigoBarra->SetEnabled(false);
            } else {
                Somente(m_c.DBEdit4, true);
                m_c.B_CodigoBarra->SetEnabled(true);
            }
        } catch (const std::exception &) {
            // The line can still be typed.
            m_c.B_CodigoBarra->SetEnabled(false);
            Somente(m_c.DBEdit4, false);
        }
        if (m_c.DBEdit4->CanFocus())
            m_c.DBEdit4->SetFocus();
    } else {
        B_Porta->SetVisible(false);
        ComLed1->SetVisible(false);
        for (TCustomEdit *e : campos)
            Somente(e, false);
        m_c.b_banco->SetEnabled(true);
        Somente(m_c.DBEdit4, true);
        m_c.B_CodigoBarra->SetEnabled(false);
        if (m_politica.FocaPrimeiroCampo && m_c.DBEdit1->CanFocus())
            m_c.DBEdit1->SetFocus();
    }
}

void TLeitorCheque::FormClose()
{
    // Where the policy leaves the port open, packets that arrive while the form isn't active are
    // dropped by FormAtivo.
    if (!m_politica.FechaAoFechar || utiliza_leitor_cheque != 1)
        return;
    try {
        ComPort->Close();
    } catch (const std::exception &) {
        // The form goes anyway; the port goes with it.
    }
}

void TLeitorCheque::ConfiguraLeitor()
{
    // Closing before the query means the port stays closed when the row is absent or names another
    // kind. Under the other policy an open port is closed only once an "S" row is found.
    if (m_politica.FechaAntesDaConsulta && ComPort->Connected())
        ComPort->Close();
    try {
        TQuery &q = *Q_ParametroPerifericos;
        q.Close();
        q.ParamByName("CODIGO_EMPRESA").SetAsInteger(int(EmpresaAtual().toDouble()));
        q.ParamByName("ESTACAO").SetAsString(NomeEstacao().toUpper());
        q.Open();
        const bool temLinha = !q.IsEmpty();
        // If an earlier show read "L" and the row has since gone, TipoSoComLinha keeps "L";
        // without it the kind becomes empty.
        if (temLinha || !m_politica.TipoSoComLinha)
            Tipo_Leitor = temLinha ? q.FieldByName("TIPO_LEITOR")->AsString() : QString();
        // Only kind "S" goes on to open the port.
        if (!temLinha || q.FieldByName("TIPO_LEITOR")->AsString() != QLatin1String("S"))
            return;
        if (!m_politica.FechaAntesDaConsulta && ComPort->Connected())
            ComPort->Close();
        AplicaParametrosLeitor(LeParametrosLeitor(q), ComPort->Settings());
        ComDataPacket1->StartString = InicioPacote;
        ComDataPacket1->StopString = FimPacote;
        ComPort->Open();
    } catch (const std::exception &) {
        Mensagem(MsgErroAberturaLeitor);
    }
}

// A null Sender marks a line from DBEdit4Exit, which has already applied its own length rule, so
// the length isn't tested again here.
void TLeitorCheque::ComDataPacket1Packet(TObject *Sender, const QString &Str)
{
    if (!FormAtivo())
        return;
    const QString linha = LimpaCMC7(Str);
    // A line of another length would scatter wrong digits over the cheque.
    if (Sender && linha.size() != TamanhoCMC7) {
        Mensagem(MsgTamanhoCodigoBarra);
        return;
    }
    try {
        TDataSet *dados = Dados();
        const TCamposCMC7 c = SeparaCMC7(linha);
        dados->FieldByName("CODIGO_BANCO")->SetAsString(c.Banco);
        // Setting the field doesn't fire the edit's exit, so the handler is called by hand, after
        // the new bank code is in place.
        if (m_c.DBEdit1->OnExit)
            m_c.DBEdit1->OnExit(m_c.DBEdit1);
        dados->FieldByName("CODIGO_AGENCIA")->SetAsString(c.Agencia);
        dados->FieldByName("NUMERO_CHEQUE")->SetAsString(c.Cheque);
        dados->FieldByName("NUMERO_CONTA")->SetAsString(c.Conta);
        dados->FieldByName("CODIGO_BARRA")->SetAsString(linha);
        if (m_c.DBDateEdit1->Enabled() && m_c.DBDateEdit1->CanFocus())
            m_c.DBDateEdit1->SetFocus();
    } catch (const EAbort &) {
        // An Abort is a silent cancel and must reach the caller without the read-error message.
        throw;
    } catch (const std::exception &) {
        Mensagem(MsgErroLeituraCheque);
    }
}

void TLeitorCheque::B_PortaClick(TObject *)
{
    try {
        if (ComPort->Connected())
            ComPort->Close();
        // The dialog's outcome isn't looked at: the port is opened again either way.
        ShowSetupDialog(ComPort);
        if (!ComPort->Connected())
            ComPort->Open();
    } catch (const std::exception &) {
        // The LED tells whether the reader is on.
    }
}

// Unlocks the edit for one line; DBEdit4Exit locks it again.
void TLeitorCheque::B_CodigoBarraClick(TObject *)
{
    Somente(m_c.DBEdit4, false);
    if (!m_c.DBEdit4->Focused()) {
        m_c.Form->SetActiveControl(nullptr);
        m_c.DBEdit4->SetFocus();
    }
}

bool TLeitorCheque::VerificaTamanho() const
{
    // Under TamanhoSoNaInclusao a cheque already stored with a line of another length can still be
    // edited.
    return !m_politica.TamanhoSoNaInclusao || Dados()->State() == dsInsert;
}

void TLeitorCheque::RecusaTamanho()
{
    Mensagem(MsgTamanhoCodigoBarra);
    // The focus goes back before Abort, which throws and ends the exit handler.
    m_c.DBEdit4->SetFocus();
    Abort();
}

void TLeitorCheque::DBEdit4Exit(TObject *)
{
    TField *barra = Dados()->FieldByName("CODIGO_BARRA");
    // A read-only edit holds nothing newly typed, so its line isn't split again.
    if (utiliza_leitor_cheque == 1 && !m_c.DBEdit4->ReadOnly()) {
        // A line the length check refuses fills nothing.
        const QString linha = LimpaCMC7(barra->AsString());
        if (!linha.isEmpty() && linha.size() != TamanhoCMC7 && VerificaTamanho())
            RecusaTamanho();
        ComDataPacket1Packet(nullptr, barra->AsString());
    }
    if (m_politica.LimpaAoSair && utiliza_leitor_cheque == 1) {
        const QString limpo = LimpaCMC7(barra->AsString());
        // Compared first, so leaving an already clean line doesn't write to the record.
        if (limpo != barra->AsString())
            barra->SetAsString(limpo);
    }
    const QString codigo = barra->AsString();
    // Also covers what the first check passed over: a locked edit, or no reader in use. An empty
    // line is accepted.
    if (!codigo.isEmpty() && codigo.size() != TamanhoCMC7 && VerificaTamanho())
        RecusaTamanho();
    // Locks only where the button can unlock again; with kind "L" the edit stays open. A refused
    // line never gets here, so it can be corrected at once.
    if (m_c.B_CodigoBarra->Enabled())
        Somente(m_c.DBEdit4, true);
}

// The hint follows the port's own events, so it stays right whichever method opens or closes the
// port.
void TLeitorCheque::ComPortAfterOpen(TObject *)
{
    ComLed1->SetHint(QStringLiteral("Leitor Ativado"));
}

void TLeitorCheque::ComPortAfterClose(TObject *)
{
    ComLed1->SetHint(QStringLiteral("Leitor Desativado"));
}

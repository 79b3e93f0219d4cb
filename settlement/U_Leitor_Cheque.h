#pragma once
// Unit U_Leitor_Cheque: the cheque reader both cheque-entry forms carry. It
// fills a cheque's bank, agency, cheque number and account from the CMC-7
// line at the foot of the cheque, read by a serial reader (a framed packet
// on a port) or typed into the bar-code edit by the user or by a reader that
// works as a keyboard.
//
// The form keeps its own controls and hands them over; the reader adds the
// port, its packet cutter, the LED and the "Configurar" button, and takes the
// bar-code edit's exit and the bar-code button's click. The form calls
// FormShow from its show handler and, where it closes the port on close,
// FormClose from its close handler.

#include "frame/ParametrosLeitor.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <memory>

class TDataSet;
class TDBEdit;
class TQuery;
class TSpeedButton;

// The two forms that carry the reader: one cheque of a transaction-based
// settlement, one cheque of a cashier settlement.
enum class TFormularioCheque { Liquidacao, Recebimento };

// Where the two forms' copies of the reader differ.
struct TPoliticaLeitor {
    bool FechaAntesDaConsulta;   // closes the port before reading the settings
    bool TipoSoComLinha;         // keeps the reader kind when no settings row exists
    bool LimpaAoSair;            // leaving the bar-code edit cleans its text
    bool TamanhoSoNaInclusao;    // the length check runs only for a new cheque
    bool FocaPrimeiroCampo;      // without a reader the focus goes to the bank edit
    bool FechaAoFechar;          // closing the form closes the port
};
TPoliticaLeitor PoliticaLeitor(TFormularioCheque formulario);

// The parts of a cleaned CMC-7 line of 30 characters.
struct TCamposCMC7 {
    QString Banco;     // 1-3
    QString Agencia;   // 4-7
    QString Cheque;    // 12-17
    QString Conta;     // 20-29 without leading zeros
};
TCamposCMC7 SeparaCMC7(const QString &linha);

extern const QString MsgTamanhoCodigoBarra;
extern const QString MsgErroAberturaLeitor;
extern const QString MsgErroLeituraCheque;

// The form's controls the reader works on.
struct TControlesLeitor {
    TForm *Form = nullptr;
    // The form's unit variable: packets are taken only while that form is
    // the active one.
    std::function<TForm *()> FormDaUnidade;
    TDBEdit *DBEdit1 = nullptr;   // CODIGO_BANCO; its exit handler fetches the bank's name
    TDBEdit *DBEdit7 = nullptr;   // CODIGO_AGENCIA
    TDBEdit *DBEdit2 = nullptr;   // NUMERO_CONTA
    TDBEdit *DBEdit3 = nullptr;   // NUMERO_CHEQUE
    TDBEdit *DBEdit4 = nullptr;   // CODIGO_BARRA
    TControl *b_banco = nullptr;
    TControl *B_CodigoBarra = nullptr;
    TWinControl *DBDateEdit1 = nullptr;   // the original due date
    TWinControl *Barra = nullptr;         // where B_Porta and ComLed1 stand
};

class TLeitorCheque : public TComponent {
    KORVA_CLASS(TLeitorCheque, TComponent)
public:
    TLeitorCheque(TFormularioCheque formulario, const TControlesLeitor &controles);
    ~TLeitorCheque() override;

    TComPort *ComPort;
    TComDataPacket *ComDataPacket1;
    TComLed *ComLed1;
    TSpeedButton *B_Porta;
    std::unique_ptr<TQuery> Q_ParametroPerifericos;

    int utiliza_leitor_cheque = 0;
    QString Tipo_Leitor;

    // The reader's part of the form's show handler.
    void FormShow();
    // The reader's part of the form's close handler (a form whose port stays
    // open between shows has none).
    void FormClose();
    void ConfiguraLeitor();
    void ComDataPacket1Packet(TObject *Sender, const QString &Str);
    void B_PortaClick(TObject *Sender);
    void B_CodigoBarraClick(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void ComPortAfterOpen(TObject *Sender);
    void ComPortAfterClose(TObject *Sender);

    const TPoliticaLeitor &Politica() const { return m_politica; }

private:
    TDataSet *Dados() const;
    bool FormAtivo() const;
    bool VerificaTamanho() const;
    [[noreturn]] void RecusaTamanho();
    int Mensagem(const QString &texto);
    TPoliticaLeitor m_politica;
    TControlesLeitor m_c;
    bool m_mostrandoMensagem = false;
};

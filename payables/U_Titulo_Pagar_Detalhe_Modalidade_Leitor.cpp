// The serial bar-code scanner of the payment-modality form. Each line the
// scanner sends is placed, as text only, into the code edit of the paying
// bank's tab; that edit's own Enter and exit handlers check and split it,
// exactly as for a typed code. The port settings belong to the workstation
// and are only read here.

#include "forms-base/ControleNomeado.h"
#include "frame/ConfiguracaoInstalacao.h"
#include "frame/ParametrosLeitor.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/core/CodigoBarraArrecadacao.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QObject>
#include <QTimer>

using formularios::Controle;

namespace {

const QString MsgErroAberturaLeitor =
    QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                   "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
const QString MsgBancoSemLeitor = QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
const QString LeitorAtivado = QStringLiteral("Leitor CodBar ativado");
const QString LeitorDesativado = QStringLiteral("Leitor CodBar desativado");
const QString LeitorCodBar = QStringLiteral("Leitor CodBar");
// Each reading is one line.
const QString FimLinha = QStringLiteral("\r\n");

// Where a reading lands, by paying bank and, for bank 237, by its payment
// file layout; modality "11" is the tab for bills and taxes with a bar code.
enum class Leiaute { Qualquer, Cnab240, PagFor };

struct RotaLeitor {
    int Banco;
    Leiaute Layout;
    const char *ComCodigoBarra;
    const char *Outras;
};

const RotaLeitor RotasLeitor[] = {
    {1, Leiaute::Qualquer, "edtCodBarBB", "edtCodBarBB"},
    {33, Leiaute::Qualquer, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
    {41, Leiaute::Qualquer, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
    {237, Leiaute::Cnab240, "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
    {237, Leiaute::PagFor, "ed_Codigo_Barra", "ed_Codigo_Barra"},
    {341, Leiaute::Qualquer, "edtCodBarItau", "edtCodBarItau"},
    {356, Leiaute::Qualquer, "edtCodBarReal", "edtCodBarReal"},
    {399, Leiaute::Qualquer, "edtCodBarHSBC", "edtCodBarHSBC"},
    {409, Leiaute::Qualquer, "edtCodBarUnb", "edtCodBarUnb"},
    {422, Leiaute::Qualquer, "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
    {637, Leiaute::Qualquer, "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
    {745, Leiaute::Qualquer, "edtCodBarCtb", "edtCodBarCtb"},
    {756, Leiaute::Qualquer, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
};

// The connection lamps: the sub-tab each stands on, the status label its
// change writes and, where the lamp has a label of its own beside it, that
// label (it keeps its caption; the lamp alone shows the state there).
struct Lampada {
    const char *Nome;
    const char *SubAba;
    const char *Rotulo;
    const char *RotuloProprio;
};

const Lampada Lampadas[] = {
    {"ComLed1", "TabSheet_terceiro", "lblCodBarBrd", nullptr},
    {"ComLed12", "tabSofisaTT", "lblCodBarBrd", "lblSofisaLeitorCodBarraDesativado"},
    {"ComLed13", "tabBanrisulTT", "lblCodBarBrd", "lblBanrisulLeitorCodBarraDesativado"},
    {"ComLed14", "tabSafraTitulo", "lblCodBarBrd", "lblSafraLeitorCodBarraDesativado"},
    {"ComLed2", "TabSheet2", "lblCodBarHSBC", nullptr},
    {"ComLed3", "TabDupBancariaBB", "lblCodBarBrasil", nullptr},
    {"ComLed4", "TabDupBancariaReal", "lblCodBarraReal", nullptr},
    {"ComLed5", "TabDupBancariaUnb", "lblCodBarraUnb", nullptr},
    {"ComLed6", "TabDupBancariaCtb", "lblCodBarraCtb", nullptr},
    {"ComLed7", "TabDupBancariaItau", "lblCodBarraItau", nullptr},
    {"ComLed9", "TabDupBancariaBradesco", "lblCodBarraItau", "Label235"},
    {"ComLed10", "TabContasTributosComCodigoBarras", "lblCodBarraItau", nullptr},
    {"ComLed11", "TabContasTributosComCodigoBarrasSantander", "lblCodBarraItau", nullptr},
    {"ComLed8", "TabDupBancariaSantander", "lblCodBarraSantander", nullptr},
    {"ComLedSicoob", "TbSDupBancariaSicoob", "LblCodBarSicoob", nullptr},
    {"ComLedCtoSicoob", "TbSContasTributosComCodigoBarrasSicoob", "LblCodBarCtoSicoob", nullptr},
};

// The clear buttons beside the bills tabs' code edits.
struct LimpaBoleto {
    const char *Botao;
    const char *Edit;
};

const LimpaBoleto LimpaBoletos[] = {
    {"SpeedButton1", "ed_Codigo_Barra"},       {"SpeedButton12", "edtCodBarHSBC"},
    {"SpeedButton16", "edtCodBarReal"},        {"SpeedButton18", "edtCodBarUnb"},
    {"SpeedButton20", "edtCodBarCtb"},         {"SpeedButton22", "edtCodBarItau"},
    {"SpeedButton23", "edtCodBarSantander"},   {"SpeedButton26", "edtCodBarBradesco"},
};

// The clear buttons of the tabs for bills and taxes with a bar code: the
// code edit's, and the typed line's where the tab has no other.
struct LimpaArrecadacao {
    int Banco;
    const char *Codigo;
    const char *Linha;
};

const LimpaArrecadacao LimpaArrecadacoes[] = {
    {237, "SpeedButton27", "SpeedButton13"},
    {33, "SpeedButton24", "SpeedButton28"},
    {756, "SpeedButton30", "SpeedButton32"},
    {637, "btnCodBarraSofisaCtaTriComCodigoBarra", nullptr},
    {41, "SpeedButton39", nullptr},
};

// A lamp that tells when it goes on or off.
class TComLedLeitor : public TComLed {
public:
    using TComLed::TComLed;
    std::function<void(TObject *Sender, bool Ligado)> OnChange;
    void PortOpened() override
    {
        const bool antes = Lit();
        TComLed::PortOpened();
        if (!antes && OnChange)
            OnChange(this, true);
    }
    void PortClosed() override
    {
        const bool antes = Lit();
        TComLed::PortClosed();
        if (antes && OnChange)
            OnChange(this, false);
    }
};

// The scanner's line splitter: with no start string a line begins where the
// last one ended and ends at the stop string. A line left unfinished for the
// quiet interval is thrown away, so its head is never glued to the next
// reading.
class TDivisorLinhas : public TComDataPacket {
public:
    explicit TDivisorLinhas(TComponent *AOwner) : TComDataPacket(AOwner)
    {
        m_silencio.setSingleShot(true);
        QObject::connect(&m_silencio, &QTimer::timeout, &m_silencio, [this] { m_linha.clear(); });
    }
    void Received(const QString &text) override
    {
        if (!StartString.isEmpty()) {
            TComDataPacket::Received(text);
            return;
        }
        if (StopString.isEmpty())
            return;
        m_linha += text;
        QStringList linhas;
        for (qsizetype fim = m_linha.indexOf(StopString); fim >= 0; fim = m_linha.indexOf(StopString)) {
            linhas << m_linha.left(fim);
            m_linha.remove(0, fim + StopString.size());
        }
        if (m_linha.isEmpty())
            m_silencio.stop();
        else
            m_silencio.start(QuietInterval);
        // Delivered once the buffer is consistent: a message box shown by the
        // handler may let more data in meanwhile.
        for (const QString &l : linhas)
            if (OnPacket)
                ui::Dispatch([this, l] { OnPacket(this, l); }, this);
    }
    void PortClosed() override
    {
        TComDataPacket::PortClosed();
        m_silencio.stop();
        m_linha.clear();
    }

private:
    QString m_linha;
    QTimer m_silencio;
};

// Blanks and control characters off both ends.
QString Apara(const QString &s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i) <= QLatin1Char(' '))
        ++i;
    while (f > i && s.at(f - 1) <= QLatin1Char(' '))
        --f;
    return s.mid(i, f - i);
}

bool EmEdicao(TDataSet *d) { return d && d->Active() && (d->State() == dsEdit || d->State() == dsInsert); }

} // namespace

// ---------------------------------------------------------------- set-up

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaLeitorCodBar()
{
    // The design values, in force until a settings row is read.
    ComPortLeitor = new TComPort(this);
    ComPortLeitor->SetName(QStringLiteral("ComPortLeitor"));
    TComSettings &s = ComPortLeitor->Settings();
    s.Port = QStringLiteral("COM2");
    s.BaudRate = 9600;
    s.DataBits = dbEight;
    s.Parity = prNone;
    s.StopBits = sbOneStopBit;
    s.FlowControl = fcHardware;
    ComDataPacketLeitor = new TDivisorLinhas(this);
    ComDataPacketLeitor->SetName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->SetComPort(ComPortLeitor);
    ComDataPacketLeitor->QuietInterval = LeConfiguracaoInstalacao().IntervaloSilencioLeitor;
    ComDataPacketLeitor->OnPacket = [this](TObject *s, const QString &Str) { ComDataPacketLeitorPacket(s, Str); };

    Q_ParametroPerifericos = std::make_unique<TQuery>(QStringLiteral("Q_ParametroPerifericos"),
                                                      QStringLiteral("Data_Base"));
    Q_ParametroPerifericos->SQL().SetLines({QStringLiteral("SELECT /*PRG #6018 */ * FROM korva_pcp.parametro_balanca"),
                                            QStringLiteral(" WHERE codigo_empresa = :codigo_empresa"),
                                            QStringLiteral("   AND estacao        = :estacao")});

    B_Leitor->SetHint(QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    B_Leitor->OnClick = [this](TObject *s) { B_LeitorClick(s); };

    for (const Lampada &l : Lampadas) {
        auto *aba = Componente<TTabSheet>(l.SubAba);
        auto *led = new TComLedLeitor(this, aba);
        led->SetName(QString::fromLatin1(l.Nome));
        led->SetBounds(545, 300, 16, 16);
        led->LitColor = clLime;
        led->SetComPort(ComPortLeitor);
        const QString rotulo = QString::fromLatin1(l.Rotulo);
        led->OnChange = [this, rotulo](TObject *, bool Ligado) { ComLedChange(rotulo, Ligado); };
        if (l.RotuloProprio)
            Controle<TLabel>(this, aba, l.RotuloProprio, 565, 300, 160, 16, "Leitor CodBar");
        else if (!Componente<TLabel>(l.Rotulo)) {
            auto *r = Controle<TLabel>(this, aba, l.Rotulo, 565, 300, 160, 16, "Leitor CodBar");
            if (rotulo == QLatin1String("lblCodBarBrd"))
                r->SetCaption(LeitorDesativado);
        }
    }

    for (const LimpaBoleto &b : LimpaBoletos) {
        const QString edit = QString::fromLatin1(b.Edit);
        auto *botao = Controle<TSpeedButton>(this, Componente<TEdit>(b.Edit)->Parent(), b.Botao, 515, 296, 22, 22,
                                             "X");
        botao->SetHint(QStringLiteral("Limpar"));
        botao->OnClick = [this, edit](TObject *) { LimpaCodigoBoletoClick(edit); };
    }
    for (const LimpaArrecadacao &t : LimpaArrecadacoes) {
        const int banco = t.Banco;
        auto *pai = Componente<TDBEdit>(AbaArrecadacao(banco)->EditCodigo.toLatin1().constData())->Parent();
        auto *codigo = Controle<TSpeedButton>(this, pai, t.Codigo, 455, 80, 22, 22, "X");
        codigo->SetHint(QStringLiteral("Limpar"));
        codigo->OnClick = [this, banco](TObject *) { LimpaCodigoArrecadacaoClick(banco); };
        if (t.Linha) {
            auto *linha = Controle<TSpeedButton>(this, pai, t.Linha, 455, 128, 22, 22, "X");
            linha->SetHint(QStringLiteral("Limpar Linha Digitável"));
            linha->OnClick = [this, banco](TObject *) { LimpaLinhaArrecadacaoClick(banco); };
        }
    }
}

// ---------------------------------------------------------------- the port

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar()
{
    try {
        if (ComPortLeitor->Connected())
            ComPortLeitor->Close();
        TQuery &q = *Q_ParametroPerifericos;
        q.Close();
        q.ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(int(EmpresaAtual().toDouble()));
        q.ParamByName(QStringLiteral("estacao")).SetAsString(NomeEstacao().toUpper());
        q.Open();
        if (q.IsEmpty())
            return;
        AplicaParametrosLeitor(LeParametrosLeitor(q), ComPortLeitor->Settings());
        ComDataPacketLeitor->StartString.clear();
        ComDataPacketLeitor->StopString = FimLinha;
        ComPortLeitor->Open();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &) {
        // The form works on without the scanner.
        MessageDlg(MsgErroAberturaLeitor, mtError, mbOK);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(TObject *)
{
    try {
        if (ComPortLeitor->Connected())
            ComPortLeitor->Close();
        // The choice lasts until the next showing; the workstation's settings
        // row is never written from here.
        ShowSetupDialog(ComPortLeitor);
        if (!ComPortLeitor->Connected())
            ComPortLeitor->Open();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &) {
        MessageDlg(MsgErroAberturaLeitor, mtError, mbOK);
    }
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::EditLeitorCodBar(int CodigoBanco, const QString &Modalidade,
                                                            const QString &LeiautePagFor)
{
    const Leiaute leiaute = LeiautePagFor == QLatin1String("CNAB 240") ? Leiaute::Cnab240 : Leiaute::PagFor;
    for (const RotaLeitor &r : RotasLeitor)
        if (r.Banco == CodigoBanco && (r.Layout == Leiaute::Qualquer || r.Layout == leiaute))
            return QString::fromLatin1(Modalidade == QLatin1String("11") ? r.ComCodigoBarra : r.Outras);
    return QString();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(TObject *, const QString &Str)
{
    const QString leitura = Apara(Str);
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const QString edit = EditLeitorCodBar(M->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->AsInteger(),
                                          M->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(),
                                          leiaute_pagfor);
    if (edit.isEmpty()) {
        MessageDlg(MsgBancoSemLeitor, mtError, mbOK);
        return;
    }
    // Text only: the edit's Enter and exit check and split it.
    Componente<TCustomEdit>(edit.toLatin1().constData())->SetText(leitura);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(const QString &Rotulo, bool Ligado)
{
    if (auto *r = Componente<TLabel>(Rotulo.toLatin1().constData()))
        r->SetCaption(Ligado ? LeitorAtivado : LeitorDesativado);
}

// ---------------------------------------------------------------- clear buttons

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodigoArrecadacaoClick(int CodigoBanco)
{
    const TAbaArrecadacao *aba = AbaArrecadacao(CodigoBanco);
    if (!aba)
        return;
    if (EmEdicao(MainTable))
        MainTable->FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO"))->Clear();
    auto *edit = Componente<TDBEdit>(aba->EditCodigo.toLatin1().constData());
    edit->SetText(QString());
    edit->SetFocus();
}

#include "settlement/U_RRelatorioNotaPromissoria.h"

#include "settlement/ImpressosLiquidacao.h"
#include "frame/Rotinas.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"

TF_RRelatorioNotaPromissoria *F_RRelatorioNotaPromissoria = nullptr;

namespace {

const QString kFiller = QStringLiteral(" *");

// The settled titles of a note print their heading and one line even when
// the note replaces no receipt: a pipeline that shows one empty row when the
// query has none.
class TPipelineUmaLinha : public TReportPipeline {
public:
    explicit TPipelineUmaLinha(TDataSet *dados) : m_dados(dados) {}
    void First() override
    {
        m_dados.First();
        m_vazio = m_dados.Eof();
        m_fim = false;
    }
    void Next() override
    {
        if (m_vazio)
            m_fim = true;
        else
            m_dados.Next();
    }
    bool Eof() const override { return m_vazio ? m_fim : m_dados.Eof(); }
    QStringList FieldNames() const override { return m_dados.FieldNames(); }
    TReportFieldKind FieldKind(const QString &name) const override { return m_dados.FieldKind(name); }
    QVariant FieldValue(const QString &name) const override { return m_vazio ? QVariant() : m_dados.FieldValue(name); }
    QString FieldText(const QString &name) const override { return m_vazio ? QString() : m_dados.FieldText(name); }
    bool Vazio() const { return m_vazio; }

private:
    TDataSetPipeline m_dados;
    bool m_vazio = false;
    bool m_fim = false;
};

// The text cut where the label's width ends, as the label would clip it.
QString Recorta(QString texto, const QFontMetricsF &metricas, double largura)
{
    while (!texto.isEmpty() && metricas.horizontalAdvance(texto) > largura)
        texto.chop(1);
    return texto;
}

TQRLabel *Rotulo(TQRBand *banda, const QString &texto, double x, double y, double largura,
                 TAlignment alinhamento = taLeftJustify, const QString &nome = QString())
{
    return RotuloImpresso(banda, texto, x, y, largura, alinhamento, false, nome);
}

TQRShape *Linha(TQRBand *banda, double x, double y, double largura, Qt::PenStyle estilo = Qt::SolidLine)
{
    auto *s = banda->Create<TQRShape>();
    s->Shape = qrsHorLine;
    s->Pen = QPen(Qt::black, 1, estilo);
    s->SetBounds(x, y, largura, 1);
    return s;
}

// The columns every note shows, from the title (t or tit), its company (e)
// and the customer or issuer (c).
QString ColunasNota(const char *Titulo, const char *Vencimento, const char *Valor, const char *Emissao,
                    const QString &LocalEmissao)
{
    return QStringLiteral(
               "SELECT %1.sequencial_titulo_receber,\n"
               "       TO_CHAR(%2, 'DD') dia_vencimento,\n"
               "       KORVA_FIN.NOME_MES(%2) mes_vencimento,\n"
               "       TO_CHAR(%2, 'YYYY') ano_vencimento,\n"
               "       %1.numero_titulo, %3 valor,\n"
               "       e.razao_social razao_social_empresa, e.cgc cgc_empresa,\n"
               "       CONCAT(e.cidade, '/', e.uf) cidade_uf,\n"
               "       c.razao_social razao_social_cliente, c.cgc cgc_cliente,\n"
               "       CONCAT('RG: ', c.inscricao_estadual) rg_cliente,\n"
               "       CONCAT(c.endereco, ' ', c.numero, ' - ', c.bairro, ' - ', c.cidade, '/', c.uf) endereco_cliente,\n"
               "       CONCAT(%5, ', ', TO_CHAR(%4, 'DD/MM/YYYY')) data_emissao\n")
        .arg(QString::fromLatin1(Titulo), QString::fromLatin1(Vencimento), QString::fromLatin1(Valor),
             QString::fromLatin1(Emissao), LocalEmissao);
}

} // namespace

QStringList LinhasExtenso(const QString &Extenso, const QFont &Fonte, double Largura1, double Largura2)
{
    const QFontMetricsF metricas = ReportFontMetrics(Fonte);
    const QString texto = Extenso + ReplicaTexto(kFiller, 300);
    QStringList linhas;
    QString linha;
    for (const QString &palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidata = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
        if (linha.isEmpty() || metricas.horizontalAdvance(candidata) <= Largura1) {
            linha = candidata;
            continue;
        }
        linhas << linha;
        if (linhas.size() == 2)
            break;
        linha = palavra;
    }
    if (linhas.size() < 2)
        linhas << linha;
    while (linhas.size() < 2)
        linhas << QString();
    linhas[0] = Recorta(linhas[0] + ReplicaTexto(kFiller, 80), metricas, Largura1);
    linhas[1] = Recorta(linhas[1] + ReplicaTexto(kFiller, 80), metricas, Largura2);
    return linhas;
}

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria(TComponent *AOwner) : TF_Relatorio_Default(AOwner)
{
    SetName(QStringLiteral("F_RRelatorioNotaPromissoria"));
    TQuickRep::Name = TComponent::Name();
    ReportTitle = QStringLiteral("Nota Promissória");
    Page.PaperSize = Custom;
    Page.PaperWidthMm = 210;
    Page.PaperLengthMm = 297;
    Font = ReportFontPt(QStringLiteral("Arial"), 9);
    QRBand2->Enabled = false;
    QRBand4->Enabled = false;
    PrintIfEmpty = true;

    Extenso1 = new TExtenso(this);
    Extenso2 = new TExtenso(this, TNomesMoeda::NumeroSimples());

    Q_Relatorio = std::make_unique<TQuery>(QStringLiteral("Q_Relatorio"), QStringLiteral("Data_Base"));
    Q_Relatorio->SQL().SetText(ColunasNota("t", "t.data_vencimento", "t.valor", "t.data_emissao",
                                           QStringLiteral("CONCAT(e.cidade, '/', e.uf)")) +
                               QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER t\n"
                                              "  JOIN KORVA_FIN.CLIENTE c ON c.codigo_cliente = t.codigo_cliente\n"
                                              "  JOIN KORVA_FIS.EMPRESA e ON e.codigo_empresa = t.codigo_empresa\n"
                                              " WHERE t.sequencial_titulo_receber IN (SELECT ci.numero\n"
                                              "                                         FROM KORVA.CLAUSULA_IN ci\n"
                                              "                                        WHERE ci.chave = 0)\n"
                                              " ORDER BY t.sequencial_titulo_receber"));
    Q_Relaorio_Parameter = std::make_unique<TQuery>(QStringLiteral("Q_Relaorio_Parameter"), QStringLiteral("Data_Base"));
    Q_Relaorio_Parameter->SQL().SetText(
        ColunasNota("tit", "t.data_vencimento", "t.valor", "t.data_emissao",
                    QStringLiteral("CASE WHEN c.cidade IS NULL THEN '????' ELSE CONCAT(c.cidade, '/', c.uf) END")) +
        QStringLiteral("  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO t\n"
                       "  LEFT JOIN KORVA_FIN.TITULO_RECEBER tit ON tit.sequencial_titulo_receber = t.sequencial_titulo_receber\n"
                       "  LEFT JOIN KORVA_FIN.CLIENTE c\n"
                       "         ON c.codigo_cliente = NVL(tit.codigo_cliente_emitente, tit.codigo_cliente)\n"
                       "  LEFT JOIN KORVA_FIS.EMPRESA e ON e.codigo_empresa = t.codigo_empresa\n"
                       " WHERE t.id_transacao_recebimento = :id_transacao_recebimento"));
    Q_Titulos = std::make_unique<TQuery>(QStringLiteral("Q_Titulos"), QStringLiteral("Data_Base"));
    Q_Titulos->SQL().SetText(QStringLiteral(
        "SELECT tr.numero_titulo, tr.valor, rt.valor_liquido\n"
        "  FROM KORVA_FIN.LINK_RECEBIMENTO_NOTA l\n"
        "  JOIN KORVA_FIN.RECEBIMENTO_TITULO rt ON rt.id_recebimento_titulo = l.id_recebimento_titulo\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER tr ON tr.sequencial_titulo_receber = rt.sequencial_titulo_receber\n"
        " WHERE l.sequencial_titulo_receber = :sequencial_titulo_receber\n"
        " ORDER BY tr.sequencial_titulo_receber, rt.id_recebimento_titulo"));

    TReportPipeline *dados = PipelineFor(Q_Relatorio.get());
    DataSet = dados;
    const double largura = BandWidth();

    DetailBand1 = CreateBand(rbDetail, 300, QStringLiteral("DetailBand1"));
    auto *moldura = DetailBand1->Create<TQRShape>(QStringLiteral("QRShape_Moldura"));
    moldura->SetBounds(0, 0, largura, 296);
    Rotulo(DetailBand1, QStringLiteral("Vencimento"), 380, 10, 70);
    CampoImpresso(DetailBand1, dados, QStringLiteral("DIA_VENCIMENTO"), 452, 10, 20);
    Rotulo(DetailBand1, QStringLiteral("de"), 474, 10, 16);
    CampoImpresso(DetailBand1, dados, QStringLiteral("MES_VENCIMENTO"), 492, 10, 90, taCenter);
    Rotulo(DetailBand1, QStringLiteral("de"), 584, 10, 16);
    CampoImpresso(DetailBand1, dados, QStringLiteral("ANO_VENCIMENTO"), 602, 10, 40);

    auto *numero = Rotulo(DetailBand1, QStringLiteral("Nº"), 10, 40, 20);
    numero->Font.setBold(true);
    CampoImpresso(DetailBand1, dados, QStringLiteral("NUMERO_TITULO"), 34, 40, 200)->Font.setBold(true);
    QRLabel_Valor = Rotulo(DetailBand1, QString(), largura - 190, 40, 180, taRightJustify, QStringLiteral("QRLabel_Valor"));
    QRLabel_Valor->Font.setBold(true);

    Rotulo(DetailBand1, QStringLiteral("Ao (s)"), 10, 70, 44);
    Linha1ExtensoData = Rotulo(DetailBand1, QString(), 56, 70, largura - 66, taLeftJustify, QStringLiteral("Linha1ExtensoData"));
    Linha(DetailBand1, 56, 86, largura - 66, Qt::DotLine);
    Linha2ExtensoData = Rotulo(DetailBand1, QString(), 10, 94, 400, taLeftJustify, QStringLiteral("Linha2ExtensoData"));
    Linha(DetailBand1, 10, 110, 400, Qt::DotLine);
    Rotulo(DetailBand1, QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA"), 416, 94, largura - 426);

    Rotulo(DetailBand1, QStringLiteral("ao"), 10, 122, 20);
    CampoImpresso(DetailBand1, dados, QStringLiteral("RAZAO_SOCIAL_EMPRESA"), 34, 122, 380);
    Rotulo(DetailBand1, QStringLiteral("CPF/CNPJ"), 440, 122, 60);
    CampoImpresso(DetailBand1, dados, QStringLiteral("CGC_EMPRESA"), 504, 122, largura - 514);

    Rotulo(DetailBand1, QStringLiteral("ou à sua ordem, a quantia de"), 10, 150, 170);
    Linha1ValorExtenso = Rotulo(DetailBand1, QString(), 184, 150, largura - 194, taLeftJustify, QStringLiteral("Linha1ValorExtenso"));
    Linha2ValorExtenso = Rotulo(DetailBand1, QString(), 10, 172, largura - 20, taLeftJustify, QStringLiteral("Linha2ValorExtenso"));
    for (TQRLabel *l : {Linha1ValorExtenso, Linha2ValorExtenso}) {
        l->Transparent = false;
        l->Color = QColor(0xE0, 0xE0, 0xE0);
    }

    Rotulo(DetailBand1, QStringLiteral("em moeda corrente deste país, pagável em "), 10, 198, 250);
    CampoImpresso(DetailBand1, dados, QStringLiteral("CIDADE_UF"), 262, 198, 300);

    Rotulo(DetailBand1, QStringLiteral("Emitente:"), 10, 228, 64);
    CampoImpresso(DetailBand1, dados, QStringLiteral("RAZAO_SOCIAL_CLIENTE"), 78, 228, 340);
    CampoImpresso(DetailBand1, dados, QStringLiteral("DATA_EMISSAO"), 430, 228, largura - 440, taCenter);
    Rotulo(DetailBand1, QStringLiteral("CPF/CNPJ:"), 10, 250, 64);
    CampoImpresso(DetailBand1, dados, QStringLiteral("CGC_CLIENTE"), 78, 250, 150);
    CampoImpresso(DetailBand1, dados, QStringLiteral("RG_CLIENTE"), 236, 250, 190);
    Rotulo(DetailBand1, QStringLiteral("Endereço:"), 10, 272, 64);
    CampoImpresso(DetailBand1, dados, QStringLiteral("ENDERECO_CLIENTE"), 78, 272, 340);
    Linha(DetailBand1, 450, 284, largura - 470);

    // The settled titles: heading, one line each (one empty line when there
    // is none) and a closing line.
    m_titulos = std::make_unique<TPipelineUmaLinha>(Q_Titulos.get());
    GroupHeaderBand1 = CreateBand(rbGroupHeader, 24, QStringLiteral("GroupHeaderBand1"));
    auto *caixa = GroupHeaderBand1->Create<TQRShape>();
    caixa->SetBounds(0, 2, largura, 20);
    Rotulo(GroupHeaderBand1, QStringLiteral("Número Título"), 330, 4, 120);
    Rotulo(GroupHeaderBand1, QStringLiteral("Valor Título"), 460, 4, 110, taRightJustify);
    Rotulo(GroupHeaderBand1, QStringLiteral("Valor Liquidado"), 580, 4, 120, taRightJustify);

    QRSubDetail1 = CreateSubDetail(18, QStringLiteral("QRSubDetail1"));
    QRSubDetail1->DataSet = m_titulos.get();
    QRSubDetail1->HeaderBand = GroupHeaderBand1;
    auto *esquerda = QRSubDetail1->Create<TQRShape>();
    esquerda->Shape = qrsVertLine;
    esquerda->SetBounds(0, 0, 1, 18);
    auto *direita = QRSubDetail1->Create<TQRShape>();
    direita->Shape = qrsVertLine;
    direita->SetBounds(largura - 1, 0, 1, 18);
    qrl_mensagem = Rotulo(QRSubDetail1, QStringLiteral("Nota Promissória referente ao(s) Título(s) :"), 8, 1, 310,
                          taLeftJustify, QStringLiteral("qrl_mensagem"));
    CampoImpresso(QRSubDetail1, m_titulos.get(), QStringLiteral("NUMERO_TITULO"), 330, 1, 120);
    QRLabel_ValorTitulo = Rotulo(QRSubDetail1, QString(), 460, 1, 110, taRightJustify, QStringLiteral("QRLabel_ValorTitulo"));
    QRLabel_ValorLiquidado =
        Rotulo(QRSubDetail1, QString(), 580, 1, 120, taRightJustify, QStringLiteral("QRLabel_ValorLiquidado"));

    GroupFooterBand1 = CreateBand(rbGroupFooter, 16, QStringLiteral("GroupFooterBand1"));
    Linha(GroupFooterBand1, 0, 0, largura);
    QRSubDetail1->FooterBand = GroupFooterBand1;

    BeforePrint = [this](TCustomReport *s, bool &imprime) { F_Relatorio_DefaultBeforePrint(s, imprime); };
    DetailBand1->BeforePrint = [this](TQRCustomBand *s, bool &p) { DetailBand1BeforePrint(s, p); };
    GroupHeaderBand1->BeforePrint = [this](TQRCustomBand *s, bool &p) { GroupHeaderBand1BeforePrint(s, p); };
    QRSubDetail1->BeforePrint = [this](TQRCustomBand *s, bool &p) { QRSubDetail1BeforePrint(s, p); };
    QRSubDetail1->AfterPrint = [this](TQRCustomBand *s, bool p) { QRSubDetail1AfterPrint(s, p); };
}

TF_RRelatorioNotaPromissoria::~TF_RRelatorioNotaPromissoria()
{
    if (F_RRelatorioNotaPromissoria == this)
        F_RRelatorioNotaPromissoria = nullptr;
}

void TF_RRelatorioNotaPromissoria::DetailBand1BeforePrint(TQRCustomBand *, bool &)
{
    Q_Titulos->Close();
    Q_Titulos->ParamByName(u"sequencial_titulo_receber")
        .SetAsFloat(Q_Relatorio->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    Q_Titulos->Open();

    Linha1ExtensoData->Caption.clear();
    Linha2ExtensoData->Caption.clear();

    Extenso2->SetValor(Currency::FromInt(Q_Relatorio->FieldByName(u"DIA_VENCIMENTO")->AsString().toInt()));
    QString data = Extenso2->Texto().trimmed() + QStringLiteral(" dia(s) do mês de ") +
                   Q_Relatorio->FieldByName(u"MES_VENCIMENTO")->AsString() + QStringLiteral(" do ano de ");
    Extenso2->SetValor(Currency::FromInt(Q_Relatorio->FieldByName(u"ANO_VENCIMENTO")->AsString().toInt()));
    data += Extenso2->Texto().trimmed();
    const QStringList linhasData = LinhasExtenso(data, Linha1ExtensoData->Font, Linha1ExtensoData->Width,
                                                     Linha2ExtensoData->Width);
    Linha1ExtensoData->Caption = linhasData.value(0);
    Linha2ExtensoData->Caption = linhasData.value(1);

    const Currency valor = Q_Relatorio->FieldByName(u"VALOR")->AsCurrency();
    QRLabel_Valor->Caption = FormatCurr(QStringLiteral("R$,0.00"), valor);
    Extenso1->SetValor(valor);
    const QStringList linhasValor = LinhasExtenso(Extenso1->Texto(), Linha1ValorExtenso->Font,
                                                      Linha1ValorExtenso->Width, Linha2ValorExtenso->Width);
    Linha1ValorExtenso->Caption = linhasValor.value(0);
    Linha2ValorExtenso->Caption = linhasValor.value(1);
}

void TF_RRelatorioNotaPromissoria::GroupHeaderBand1BeforePrint(TQRCustomBand *, bool &) { qrl_mensagem->Enabled = true; }

void TF_RRelatorioNotaPromissoria::QRSubDetail1BeforePrint(TQRCustomBand *, bool &)
{
    const bool vazio = static_cast<TPipelineUmaLinha *>(m_titulos.get())->Vazio();
    QRLabel_ValorTitulo->Caption =
        vazio ? QString() : FormatCurr(QStringLiteral(",0.00"), Q_Titulos->FieldByName(u"VALOR")->AsCurrency());
    QRLabel_ValorLiquidado->Caption =
        vazio ? QString() : FormatCurr(QStringLiteral(",0.00"), Q_Titulos->FieldByName(u"VALOR_LIQUIDO")->AsCurrency());
}

void TF_RRelatorioNotaPromissoria::QRSubDetail1AfterPrint(TQRCustomBand *, bool) { qrl_mensagem->Enabled = false; }

void TF_RRelatorioNotaPromissoria::AbreRecebimento(double IdTransacaoRecebimento)
{
    Q_Relatorio->Close();
    Q_Relatorio->SQL().SetText(Q_Relaorio_Parameter->SQL().Text());
    Q_Relatorio->ParamByName(u"id_transacao_recebimento").SetAsFloat(IdTransacaoRecebimento);
    Q_Relatorio->Open();
}

namespace {

template <class Abre>
void MostraNota(Abre &&abre)
{
    struct Libera {
        ~Libera()
        {
            TComponent::Free(F_RRelatorioNotaPromissoria);
            F_RRelatorioNotaPromissoria = nullptr;
        }
    } libera;
    F_RRelatorioNotaPromissoria = new TF_RRelatorioNotaPromissoria(Application);
    abre(*F_RRelatorioNotaPromissoria);
    F_RRelatorioNotaPromissoria->Preview();
}

} // namespace

void MostraNotasPromissorias()
{
    MostraNota([](TF_RRelatorioNotaPromissoria &r) {
        r.Q_Relatorio->Close();
        r.Q_Relatorio->Open();
    });
}

void MostraNotaPromissoriaRecebimento(double IdTransacaoRecebimento)
{
    MostraNota([IdTransacaoRecebimento](TF_RRelatorioNotaPromissoria &r) { r.AbreRecebimento(IdTransacaoRecebimento); });
}

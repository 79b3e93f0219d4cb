/*
 * Lays out and prints a one-page style approval report for a single dataset row. The constructor
 * places captions and values on a header band and a group band. Text values are bound to a
 * pipeline over the current row, while amounts are plain labels filled just before their band
 * prints. ImprimePdf then sends the report to a file, and ImprimeRelatorioAprovacao wraps building
 * and printing in one call. The dataset is read while printing, so it must stay open on the wanted
 * row until Print returns.
 */
#include "settlement/U_Liquidacao_Titulo_Aprovacao.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QFileInfo>

namespace {

// The dataset's current row as a report of one row: the confirmation walks
// the workflow rows itself and files one report per row.
class TPipelineLinhaAtual : public TReportPipeline {
public:
    explicit TPipelineLinhaAtual(TDataSet *dados) : m_dados(dados) {}
    // First, Next and Eof work on the flag alone: First clears it, one Next sets it, and the
    // report then sees the end after a single row. Moving the wrapped pipeline instead would shift
    // the caller's cursor in the middle of its own loop.
    void First() override { m_fim = false; }
    void Next() override { m_fim = true; }
    bool Eof() const override { return m_fim; }
    QStringList FieldNames() const override { return m_dados.FieldNames(); }
    TReportFieldKind FieldKind(const QString &name) const override { return m_dados.FieldKind(name); }
    QVariant FieldValue(const QString &name) const override { return m_dados.FieldValue(name); }
    QString FieldText(const QString &name) const override { return m_dados.FieldText(name); }

private:
    // Used just for field names, kinds, values and texts, which come from the row the dataset
    // stands on.
    TDataSetPipeline m_dados;
    bool m_fim = false;
};

// One caption and its value, placed side by side. The value starts 4 units after the caption ends,
// and Dinheiro selects the path for amounts.
struct Item {
    const char *Rotulo;
    const char *Campo;
    double X, Y, LarguraRotulo, LarguraValor;
    bool Dinheiro = false;
};

} // namespace

TRelatorioAprovacaoLiquidacao::TRelatorioAprovacaoLiquidacao(TDataSet *TitulosWF)
    : ppRelatorio(std::make_unique<TppReport>()), m_dados(TitulosWF),
      m_linha(std::make_unique<TPipelineLinhaAtual>(TitulosWF))
{
    TppReport *r = ppRelatorio.get();
    r->Name = QStringLiteral("ppRelatorio");
    r->Font = ReportFontPt(QStringLiteral("Arial"), 9);
    r->SetDataPipeline(m_linha.get());
    const double largura = r->BandWidth();

    // Amounts print from the exact value of their field.
    const auto poe = [this](TppBand *banda, const Item &i, std::vector<std::pair<TppLabel *, QString>> &dinheiro) {
        // Creates the caption and value of one Item on the band. For "Número:" in the header, X
        // 360 and caption width 100 put the value at 360 + 100 + 4 = 464.
        auto *rotulo = banda->Create<TppLabel>();
        rotulo->Caption = QString::fromUtf8(i.Rotulo);
        rotulo->Font.setBold(true);
        rotulo->SetBounds(i.X, i.Y, i.LarguraRotulo, 16);
        const QString campo = QString::fromLatin1(i.Campo);
        if (i.Dinheiro) {
            // An amount has no data binding. Its label is remembered with its field name in the
            // list, and preenche sets the caption at print time.
            auto *valor = banda->Create<TppLabel>(campo);
            valor->SetBounds(i.X + i.LarguraRotulo + 4, i.Y, i.LarguraValor, 16);
            dinheiro.emplace_back(valor, campo);
        } else {
            auto *valor = banda->Create<TppDBText>(campo);
            valor->DataSet = m_linha.get();
            valor->DataField = campo;
            valor->SetBounds(i.X + i.LarguraRotulo + 4, i.Y, i.LarguraValor, 16);
            // Long descriptions and remarks wrap inside their width and grow downwards instead of
            // being cut.
            valor->WordWrap = true;
            valor->AutoStretch = true;
        }
    };

    TppBand *cabecalho = r->HeaderBand(250);
    auto *logo = cabecalho->Create<TppImage>(QStringLiteral("ppImage1"));
    logo->SetBounds(0, 0, 146, 47);
    auto *titulo = cabecalho->Create<TppLabel>(QStringLiteral("ppLabelTitulo"));
    titulo->Caption = QStringLiteral("Liquidação por Cancelamento - Receber");
    titulo->Font.setPointSize(14);
    titulo->Font.setBold(true);
    titulo->SetBounds(160, 10, largura - 160, 24);
    // The amounts share one line, so their widths are tight: "Valor Original:" has its value from
    // 114 to 174, and the next caption starts at 182.
    const Item titulos[] = {
        {"Chave::", "SEQUENCIAL_TITULO_RECEBER", 0, 60, 110, 150},
        {"Número:", "NUMERO_TITULO", 360, 60, 100, 250},
        {"Local::", "DESCRICAO_EMPRESA_LOCAL", 0, 80, 110, 600},
        {"Empresa:", "DESCRICAO_EMPRESA", 0, 100, 110, 600},
        {"Cliente:", "DESCRICAO_CLIENTE", 0, 120, 110, 600},
        {"Espécie Cobrança:", "DESCRICAO_ESPECIE_COBRANCA", 0, 140, 110, 600},
        {"Banco:", "DESCRICAO_BANCO", 0, 160, 110, 240},
        {"Conta Corrente:", "NUMERO_CONTA", 360, 160, 100, 250},
        {"Emissão:", "DATA_EMISSAO", 0, 180, 110, 150},
        {"Vencimento:", "DATA_VENCIMENTO", 360, 180, 100, 150},
        {"Moeda:", "DESCRICAO_INDICE", 0, 200, 110, 600},
        {"Valor Original:", "VALOR", 0, 222, 110, 60, true},
        {"Atualizado:", "TIT_VALOR_ATUALIZADO", 182, 222, 70, 70, true},
        {"Liquidado:", "TIT_VALOR_LIQUIDADO", 334, 222, 70, 70, true},
        {"Em Aberto:", "TIT_VALOR_ABERTO", 486, 222, 70, 80, true},
    };
    // Shared ownership keeps the list alive after the constructor returns, because the BeforePrint
    // handler that reads it runs later.
    auto dinheiroCabecalho = std::make_shared<std::vector<std::pair<TppLabel *, QString>>>();
    for (const Item &i : titulos)
        poe(cabecalho, i, *dinheiroCabecalho);

    TppGroup *grupo = r->AddGroup(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), false, 176, 0);
    auto *caixa = grupo->Create<TppShape>();
    // The frame ends at 8 + 164 = 172, inside the 176 given to the group.
    caixa->SetBounds(0, 8, largura, 164);
    auto *dados = grupo->Create<TppLabel>(QStringLiteral("ppLabelDadosBaixa"));
    dados->Caption = QStringLiteral(" Dados da Baixa ");
    dados->Font.setBold(true);
    // The opaque background hides the frame's top edge, which runs at 8 behind this caption's 0 to
    // 16, so the title appears set into the border.
    dados->Transparent = false;
    dados->SetBounds(12, 0, 110, 16);
    const Item baixa[] = {
        {"Data:", "DATA", 8, 24, 90, 120},
        {"Tipo de Baixa:", "DESCRICAO_TIPO_BAIXA", 240, 24, 90, 380},
        {"Moeda:", "DESCRICAO_INDICE", 8, 44, 90, 600},
        {"Documento:", "NUMERO_TITULO", 8, 64, 90, 200},
        {"Usuário:", "USUARIO", 8, 84, 90, 130},
        {"Data:", "DATA_BAIXA", 240, 84, 90, 200},
        {"Valor Bruto:", "VALOR_BRUTO", 8, 104, 90, 70, true},
        {"Acréscimos:", "ACRESCIMOS", 182, 104, 70, 70, true},
        {"Descontos:", "DESCONTOS", 334, 104, 70, 70, true},
        {"Valor Líquido:", "VALOR_LIQUIDO", 486, 104, 80, 80, true},
        {"Observações:", "OBSERVACAO", 8, 126, 90, 600},
    };
    auto dinheiroBaixa = std::make_shared<std::vector<std::pair<TppLabel *, QString>>>();
    for (const Item &i : baixa)
        poe(grupo, i, *dinheiroBaixa);
    // The detail band has no height, since the header and the group carry the whole content.
    r->DetailBand(0);

    const auto preenche = [this](const std::vector<std::pair<TppLabel *, QString>> &lista) {
        for (const auto &[rotulo, campo] : lista) {
            TField *f = m_dados->FieldByName(campo);
            // A null amount prints as blank, which keeps it apart from a real zero, printed with
            // two decimals.
            rotulo->Caption = f->IsNull() ? QString() : FormatCurr(QStringLiteral(",0.00"), f->AsCurrency());
        }
    };
    // The handlers read the amounts when the band prints, not when the report is built, so they
    // show the row current at that moment.
    cabecalho->BeforePrint = [preenche, dinheiroCabecalho](TQRCustomBand *, bool &) { preenche(*dinheiroCabecalho); };
    grupo->BeforePrint = [preenche, dinheiroBaixa](TQRCustomBand *, bool &) { preenche(*dinheiroBaixa); };
}

TRelatorioAprovacaoLiquidacao::~TRelatorioAprovacaoLiquidacao() = default;

void TRelatorioAprovacaoLiquidacao::ImprimePdf(const QString &Arquivo)
{
    // Device, file name and dialog setting must be in place before Print, which acts on them.
    ppRelatorio->DeviceType = dtPDF;
    ppRelatorio->TextFileName = Arquivo;
    ppRelatorio->ShowPrintDialog = false;
    ppRelatorio->Print();
}

void ImprimeRelatorioAprovacao(TDataSet *TitulosWF, const QString &Arquivo)
{
    TRelatorioAprovacaoLiquidacao relatorio(TitulosWF);
    relatorio.ImprimePdf(Arquivo);
}

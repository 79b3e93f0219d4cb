/*
 * Chooses a page layout from the title's bank code, has the matching routine fill it, and sends
 * the filled page to the preview, the printer, a PDF file or a picture. The preview, print and PDF
 * paths share CriarBoletoPreenchido, whose unique_ptr releases the page when a later step throws.
 * The picture path fills the main layout directly, whatever the bank. The only state kept between
 * calls is the clock that dates the PDF names.
 */
#include "boleto/print/kzCobrancaImpressao.h"

#include "boleto/print/kzBoleto021.h"
#include "boleto/print/kzBoleto104.h"
#include "boleto/print/kzBoleto5SemRegistro.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PastaUsuario.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>

namespace {

TkzRelogio g_relogioArquivo = nullptr;

TDateTime AgoraArquivo()
{
    return g_relogioArquivo ? g_relogioArquivo() : Now();
}

// Formats the code to three characters with '0' as the fill, because CriarBoleto compares it with
// three-character texts such as "021".
QString CodigoBanco(const TkzTitulo &titulo)
{
    return FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo.Valor(), 3, false, QLatin1Char('0'));
}

} // namespace

void DefinirRelogioArquivoBoleto(TkzRelogio relogio)
{
    g_relogioArquivo = relogio;
}

std::unique_ptr<TBoletoLayout> CriarBoleto(const TkzTitulo &titulo)
{
    const QString codigo = CodigoBanco(titulo);
    // Both conditions are needed: a registered 399 title falls through to the main layout.
    if (codigo == QLatin1String("399") && titulo.CobrancaRegistrada == 0)
        return std::make_unique<TBoletoSemRegistro>();
    if (codigo == QLatin1String("104"))
        return std::make_unique<TBoleto104>();
    if (codigo == QLatin1String("021"))
        return std::make_unique<TBoleto021>();
    return std::make_unique<TBoleto>();
}

std::unique_ptr<TBoletoLayout> CriarBoletoPreenchido(TkzTitulo &titulo)
{
    std::unique_ptr<TBoletoLayout> boleto = CriarBoleto(titulo);
    // Variante must name the class CriarBoleto built, or these unchecked casts are undefined
    // behaviour. A variant without a case here would return the page unfilled.
    switch (boleto->Variante()) {
    case vbSemRegistro:
        PreencherBoletoSemRegistro(titulo, static_cast<TBoletoSemRegistro &>(*boleto));
        break;
    case vbCaixa:
        PreencherBoleto104(titulo, static_cast<TBoleto104 &>(*boleto));
        break;
    case vbBanestes:
        PreencherBoleto021(titulo, static_cast<TBoleto021 &>(*boleto));
        break;
    case vbPrincipal:
        PreencherBoleto(titulo, static_cast<TBoleto &>(*boleto));
        break;
    }
    return boleto;
}

void Visualizar(TkzTitulo &titulo)
{
    CriarBoletoPreenchido(titulo)->Preview();
}

void Imprimir(TkzTitulo &titulo)
{
    CriarBoletoPreenchido(titulo)->Print();
}

QString PastaArquivosBoleto()
{
    // Generated boletos hold the payer's data: they stay in the user's own
    // folder, never in a temporary folder other users can read.
    return PastaPrivadaUsuario(QStringLiteral("boletos")) + QLatin1Char('/');
}

// For number 123, document NF4711/1 and 16/12/2026 08:30:15 this gives
// Tit123NF4711-116122026083015.pdf. The same title within the same second gets the same name.
QString NomeArquivoPDF(const TkzTitulo &titulo)
{
    auto limpar = [](QString texto) {
        for (QChar &c : texto)
            if (QStringLiteral("\\/:*?\"<>|").contains(c))
                c = QLatin1Char('-');
        return texto;
    };
    QString digitos;
    for (QChar c : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), AgoraArquivo()))
        if (c.isDigit())
            digitos += c;
    return QStringLiteral("Tit") + limpar(titulo.NossoNumero) + limpar(titulo.NumeroDocumento) + digitos
           + QStringLiteral(".pdf");
}

void SelecionarImpressoraPDF(TQuickRep &relatorio, const QStringList &impressoras)
{
    for (const QString &nome : impressoras)
        if (nome.toUpper().contains(QLatin1String("PDF"))) {
            relatorio.PrinterName = nome;
            return;
        }
}

void SelecionarImpressoraPDF(TQuickRep &relatorio)
{
    SelecionarImpressoraPDF(relatorio, QPrinterInfo::availablePrinterNames());
}

void GerarPDFDoRelatorio(TBoletoLayout &boleto, const QString &caminho, const QString &OrigemGeracao)
{
    // The chosen printer stays set on the report, so a Print that GerarPDF makes afterwards uses
    // it too.
    if (OrigemGeracao != QLatin1String("A"))
        SelecionarImpressoraPDF(boleto);
    boleto.Prepare().SavePdf(caminho);
}

QString GerarPDF(TkzTitulo &titulo, const QString &Operacao, const QString &OrigemGeracao,
                 QStringList &MensagemInstrucao)
{
    const QString caminho = PastaArquivosBoleto() + NomeArquivoPDF(titulo);
    // Filling comes before any output, so a title the filling refuses writes no PDF and leaves
    // MensagemInstrucao as it was.
    std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido(titulo);
    MensagemInstrucao = boleto->Memo(QStringLiteral("txtInstrucoes"))->Lines;
    GerarPDFDoRelatorio(*boleto, caminho, OrigemGeracao);
    // Looks at the first letter only, in upper case; any other text, empty included, just writes
    // the file.
    if (Operacao.startsWith(QLatin1Char('I')))
        boleto->Print();
    else if (Operacao.startsWith(QLatin1Char('V')))
        boleto->Preview();
    return caminho;
}

namespace {

// Page 1 of the main layout at one pixel per layout unit, and the row where
// its compensation part begins there (-1 when that part went to page 2).
QImage PaginaBoleto(TkzTitulo &titulo, int *topoCompensacao)
{
    TBoleto boleto;
    PreencherBoleto(titulo, boleto);
    const TReportDocument &paginas = boleto.Prepare();
    if (topoCompensacao) {
        *topoCompensacao = -1;
        // A bar's row on the page minus its row inside its band gives the row where the band
        // starts: bars at 1036 with a Top of 316 give 720. Adding 0.5 rounds to the nearest row.
        const double topoBarras = boleto.Campo(QStringLiteral("imgCodigoBarras3"))->Top;
        for (const TReportItem &item : paginas.Pages.front().Items)
            if (const auto *barras = std::get_if<TReportBarsItem>(&item))
                *topoCompensacao = int(barras->Rect.top() - topoBarras + 0.5);
    }
    return paginas.PageImage(0).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

QImage ImagemBoleto(TkzTitulo &titulo)
{
    return PaginaBoleto(titulo, nullptr);
}

QImage ImagemFichaCompensacao(TkzTitulo &titulo)
{
    int topo = -1;
    const QImage boleto = PaginaBoleto(titulo, &topo);
    // The part is cut where it was laid out: a fixed row would start inside
    // the payer's receipt or the part itself depending on the parts printed.
    // With the part on page 2 the cut keeps the fixed row of the design.
    if (topo < 0)
        topo = 720;
    const int largura = boleto.width();
    const int altura = boleto.height() - topo;
    if (altura <= 0)
        return QImage();
    // Columns 35 to 761 are kept and widened to the full page; the height is unchanged, so the
    // stretch is horizontal only.
    return boleto.copy(QRect(35, topo, 762 - 35, altura))
        .scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

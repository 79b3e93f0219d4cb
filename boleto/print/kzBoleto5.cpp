/*
 * Builds the printed bank slip in four bands: delivery receipt, payer's receipt, registration part
 * and compensation part. The base class creates labels, memos, pictures and lines inside a band
 * and keeps the named ones in a map, through which other code later finds them by name. The page
 * class draws its whole design in the constructor, the last three parts through one routine that a
 * suffix, a vertical shift and the variant adapt. Texts are filled afterwards, so field names are
 * a contract with the filling code, while the bars wait until their band is about to print.
 */
#include "boleto/print/kzBoleto5.h"

#include "boleto/print/kzBoletoLogos.h"
#include "boleto/print/kzBoletoPreenchimento.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"


// ---------------------------------------------------------------------------
// Layout base

TBoletoLayout::TBoletoLayout(TVarianteBoleto variante) : m_variante(variante)
{
    // The side margins leave 190 mm of the 210 mm A4 width, and the grid drawn later runs from 0
    // to 716 across it.
    Page.PaperSize = A4;
    Page.Orientation = poPortrait;
    Page.TopMarginMm = 5;
    Page.LeftMarginMm = 10;
    Page.RightMarginMm = 10;
    Page.BottomMarginMm = 0;
    PrintIfEmpty = true;
    Font = ReportFontPt(QStringLiteral("Arial"), 8);
}

// Looks the name up exactly as registered, capitals included. An unknown name throws instead of
// returning null, so the typed getters below can cast the result without checking it first.
TQRPrintable *TBoletoLayout::Campo(const QString &nome) const
{
    TQRPrintable *campo = m_campos.value(nome);
    if (!campo)
        throw Exception(QStringLiteral("Campo %1 não existe no layout do boleto.").arg(nome));
    return campo;
}

// Accepts whatever derives from TQRCustomLabel, so it suits code that needs just the common text
// properties. A missing name has already thrown in Campo; the exception here means that the field
// exists but is of another kind.
TQRCustomLabel *TBoletoLayout::Texto(const QString &nome) const
{
    auto *texto = dynamic_cast<TQRCustomLabel *>(Campo(nome));
    if (!texto)
        throw Exception(QStringLiteral("Campo %1 do boleto não é um texto.").arg(nome));
    return texto;
}

// Needed where the caption itself is set or read, since Caption is used here through TQRLabel. A
// memo registered under the same name is refused.
TQRLabel *TBoletoLayout::Rotulo(const QString &nome) const
{
    auto *rotulo = dynamic_cast<TQRLabel *>(Campo(nome));
    if (!rotulo)
        throw Exception(QStringLiteral("Campo %1 do boleto não é um rótulo.").arg(nome));
    return rotulo;
}

// Gives access to Lines, so that text of several lines can be set. A plain label under this name
// throws rather than yielding null.
TQRMemo *TBoletoLayout::Memo(const QString &nome) const
{
    auto *memo = dynamic_cast<TQRMemo *>(Campo(nome));
    if (!memo)
        throw Exception(QStringLiteral("Campo %1 do boleto não é um memo.").arg(nome));
    return memo;
}

// Serves the code that assigns a bank picture. The bar code is a TQRBarPattern, not a TQRImage,
// and has to be reached through Campo with a cast of its own.
TQRImage *TBoletoLayout::Figura(const QString &nome) const
{
    auto *figura = dynamic_cast<TQRImage *>(Campo(nome));
    if (!figura)
        throw Exception(QStringLiteral("Campo %1 do boleto não é uma figura.").arg(nome));
    return figura;
}

// Unnamed items stay out of the map and cannot be found later. Names have to be unique across all
// bands, because one map serves the whole page and a lookup after a repeated name finds the later
// field.
void TBoletoLayout::Registrar(TQRPrintable *campo)
{
    if (!campo->Name.isEmpty())
        m_campos.insert(campo->Name, campo);
}

// Drops the map entry before the band lets go of the item, so no name is left pointing at
// something the band no longer holds. From then on Campo throws for that name; removing
// imgCodigoBarras3 would therefore make the handler that draws the bars throw at print time.
void TBoletoLayout::Remover(const QString &nome)
{
    TQRPrintable *campo = Campo(nome);
    m_campos.remove(nome);
    campo->Parent()->RemovePrintable(campo);
}

// Common path for all labels, captions included. The size is in points while the bounds are in the
// band's units, so a larger font does not enlarge the box. Registration comes last and uses the
// name given at creation.
TQRLabel *TBoletoLayout::NovoRotulo(TQRCustomBand *banda, const QString &nome, double left, double top,
                                    double width, double height, double pontos, bool negrito,
                                    TAlignment alinhamento, const QString &texto)
{
    auto *rotulo = banda->Create<TQRLabel>(nome);
    rotulo->SetBounds(left, top, width, height);
    rotulo->Font = ReportFontPt(QStringLiteral("Arial"), pontos, negrito);
    rotulo->Alignment = alinhamento;
    rotulo->Caption = texto;
    Registrar(rotulo);
    return rotulo;
}

// Makes the small 6-point caption of a box. A width of zero or less means that the box is measured
// from the text; a positive width is used as it stands, which suits captions that must stay within
// a column.
TQRLabel *TBoletoLayout::Legenda(TQRCustomBand *banda, const QString &nome, double left, double top,
                                 const QString &texto, double width)
{
    if (width <= 0) {
        // The same font as the label's has to be measured, or the box would not match the text.
        // When no text shape is available, the plain font metrics serve instead. Two units are
        // added in both cases: an advance of 40 gives a box 42 wide.
        const QFont fonte = ReportFontPt(QStringLiteral("Arial"), 6);
        const std::shared_ptr<const TReportTextShape> forma = ReportTextShape(fonte, texto);
        width = (forma ? forma->Advance : ReportFontMetrics(fonte).horizontalAdvance(texto)) + 2;
    }
    return NovoRotulo(banda, nome, left, top, width, 9, 6, false, taLeftJustify, texto);
}

// The memo starts without lines; whoever fills the page looks it up by name. Justification and
// alignment are left to the caller, as the parts differ in them.
TQRMemo *TBoletoLayout::NovoMemo(TQRCustomBand *banda, const QString &nome, double left, double top,
                                       double width, double height, double pontos)
{
    auto *memo = banda->Create<TQRMemo>(nome);
    memo->SetBounds(left, top, width, height);
    memo->Font = ReportFontPt(QStringLiteral("Arial"), pontos);
    Registrar(memo);
    return memo;
}

TQRImage *TBoletoLayout::NovaFigura(TQRCustomBand *banda, const QString &nome, double left, double top,
                                    double width, double height)
{
    auto *figura = banda->Create<TQRImage>(nome);
    figura->SetBounds(left, top, width, height);
    // Bank pictures come in different sizes, and stretching makes each fill the box of the design.
    // The picture itself is not set here, so a new figure is blank until someone assigns one.
    figura->Stretch = true;
    Registrar(figura);
    return figura;
}

// Takes both end positions, not a width. The shape is one unit high and centred on y, so y = 37
// covers 36.5 to 37.5 and meets the vertical lines, which are centred in the same way. The dotted
// form marks where the parts are cut. Lines have no name and so are neither registered nor listed.
void TBoletoLayout::Horizontal(TQRCustomBand *banda, double y, double x1, double x2, bool pontilhada)
{
    auto *linha = banda->Create<TQRShape>();
    linha->Shape = qrsHorLine;
    linha->SetBounds(x1, y - 0.5, x2 - x1, 1);
    if (pontilhada)
        linha->Pen = QPen(Qt::black, 1, Qt::DotLine);
}

// The x position is the centre of the stroke, and y1 and y2 are its two ends. Callers often let y2
// pass the horizontal line by one unit so that the corner closes.
void TBoletoLayout::Vertical(TQRCustomBand *banda, double x, double y1, double y2)
{
    auto *linha = banda->Create<TQRShape>();
    linha->Shape = qrsVertLine;
    linha->SetBounds(x - 0.5, y1, 1, y2 - y1);
}

// Describes the page as text, one line for each named item, in the order of the bands and of
// creation within them. It reads the current state, so a listing taken before filling shows the
// empty fields too.
QStringList TBoletoLayout::Listagem() const
{
    QStringList linhas;
    for (const auto &banda : Bands()) {
        for (const auto &p : banda->Printables()) {
            if (p->Name.isEmpty())
                continue;
            QString texto;
            if (auto *memo = dynamic_cast<const TQRMemo *>(p.get()))
                texto = memo->Lines.join(QStringLiteral(" | "));
            else if (auto *rotulo = dynamic_cast<const TQRLabel *>(p.get()))
                texto = rotulo->Caption;
            else if (auto *figura = dynamic_cast<const TQRImage *>(p.get()))
                texto = figura->Picture.isNull() ? QString() : QStringLiteral("[figura]");
            else if (auto *barras = dynamic_cast<const TQRBarPattern *>(p.get()))
                texto = barras->Pattern.isEmpty() ? QString() : QStringLiteral("[barras]");
            // An item counts as visible only when its band is enabled as well, so switching off a
            // whole part marks its fields as hidden without touching their own flags.
            const bool visivel = p->Enabled && banda->Enabled;
            QString fonte;
            if (dynamic_cast<const TQRCustomLabel *>(p.get()))
                fonte = QStringLiteral("%1 %2%3")
                            .arg(p->Font.family())
                            .arg(p->Font.pointSizeF())
                            .arg(p->Font.bold() ? QStringLiteral(" negrito") : QString());
            // The order is band.name, visibility, font, position, text. A caption at 226,15 in
            // Arial 11 gives "band.name|visível|Arial 11|226,15|text", and a picture leaves the
            // font column empty. The text goes in last: a percent sequence in it cannot be taken
            // for a placeholder, and the bars that join memo lines cannot shift an earlier column.
            linhas << QStringLiteral("%1.%2|%3|%4|%5,%6|%7")
                          .arg(banda->Name, p->Name,
                               visivel ? QStringLiteral("visível") : QStringLiteral("oculto"), fonte)
                          .arg(p->Left)
                          .arg(p->Top)
                          .arg(texto);
        }
    }
    return linhas;
}

// ---------------------------------------------------------------------------
// The main layout

namespace {

// The bank pictures of each band: delivery receipt, payer's receipt,
// registration part, compensation part; empty where the band has none.
struct TLogosBanco {
    const char *codigo;
    // Indexed by IndiceParte. A missing picture must be an empty string and not a null pointer,
    // because NomesLogosParte reads the first character.
    const char *nomes[4];
};

// Building the page and looking a picture up both take the names from this table, so irregular
// spellings such as "imgNomebancoFibra2" or "imgNomeBanco03" work as long as other users copy them
// exactly. The row order is also the order in which the main layout creates the overlapping
// pictures.
constexpr TLogosBanco kLogosBanco[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
    {"707", {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"224", {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
};

// Turns a part's name suffix into its column: "Entrega" gives 0, the empty suffix 1, "2" gives 2
// and "3" gives 3. The result indexes arrays of four without a further check, so no other suffix
// may be passed; a word that is not a number would come out as 0, the delivery receipt.
int IndiceParte(const QString &sufixo)
{
    if (sufixo == QLatin1String("Entrega"))
        return 0;
    if (sufixo.isEmpty())
        return 1;
    return sufixo.toInt();
}

} // namespace

// Bank "341" with suffix "2" gives "imgNomeBancoItau2". The result is empty both for a bank
// outside the table and for a part without a picture, such as "707" with "Entrega", so callers
// have to test it before asking the layout for the field.
QString NomeLogoBanco(const QString &codigo, const QString &sufixo)
{
    const int parte = IndiceParte(sufixo);
    for (const TLogosBanco &l : kLogosBanco)
        if (codigo == QLatin1String(l.codigo))
            return QString::fromLatin1(l.nomes[parte]);
    return QString();
}

// Lists the picture fields that the main layout creates in one part. Empty entries are left out:
// "Entrega" gives 14 names, as 707 and 224 have none there, and the other three parts give 16
// each.
QStringList NomesLogosParte(const QString &sufixo)
{
    QStringList nomes;
    const int parte = IndiceParte(sufixo);
    for (const TLogosBanco &l : kLogosBanco)
        if (*l.nomes[parte])
            nomes << QString::fromLatin1(l.nomes[parte]);
    return nomes;
}

// The plain page for the main variant. The heights are those of the payer's receipt, the
// registration part and the compensation part, in that order.
TBoleto::TBoleto() : TBoletoLayout(vbPrincipal)
{
    Construir(367, 339, 378);
}

// Entry for the bank variants, which choose their own heights. A height must leave room for what
// ConstruirParte draws in that variant, since the positions there are fixed and do not follow it.
TBoleto::TBoleto(TVarianteBoleto variante, double alturaRecibo, double alturaRegistro,
                 double alturaCompensacao)
    : TBoletoLayout(variante)
{
    Construir(alturaRecibo, alturaRegistro, alturaCompensacao);
}

void TBoleto::Construir(double alturaRecibo, double alturaRegistro, double alturaCompensacao)
{
    // Set while the base part is being constructed, so a derived class has to assign its own name
    // in its constructor body, after this has run.
    Name = QStringLiteral("TBoleto");
    // A small window showing the whole page; the unregistered HSBC page
    // keeps the platform's preview.
    if (Variante() != vbSemRegistro) {
        PreviewMaximized = false;
        PreviewWidth = 500;
        PreviewHeight = 500;
        PreviewZoomToFit = true;
    }
    // All four bands must exist before any part is drawn, because the routines below place their
    // items straight into them. The delivery receipt has the same height in every variant.
    QRBandComprovanteEntrega = CreateBand(rbTitle, 187, QStringLiteral("QRBandComprovanteEntrega"));
    QRSubDetail1 = CreateSubDetail(alturaRecibo, QStringLiteral("QRSubDetail1"));
    QRFichaRegistro = CreateSubDetail(alturaRegistro, QStringLiteral("QRFichaRegistro"));
    bandDetalhe = CreateBand(rbSummary, alturaCompensacao, QStringLiteral("bandDetalhe"));

    ConstruirComprovanteEntrega();
    // Each part is given its name suffix, its vertical shift and whether it has the guarantor
    // line. The shifts of -1, -4 and 0 are repeated in ConstruirAreaBanco, so a change here must
    // be made there too.
    ConstruirParte(QRSubDetail1, {QString(), -1, true});
    ConstruirParte(QRFichaRegistro, {QStringLiteral("2"), -4, false});
    ConstruirParte(bandDetalhe, {QStringLiteral("3"), 0, true});

    // The bars are drawn from the code just before the part prints, so the
    // page always shows the code the filling computed.
    bandDetalhe->BeforePrint = [this](TQRCustomBand *, bool &imprimir) {
        // The cast is not checked because ConstruirParte creates this field as a bar pattern.
        // Looking it up by name at print time makes the handler depend on that name staying
        // registered.
        auto *barras = dynamic_cast<TQRBarPattern *>(Campo(QStringLiteral("imgCodigoBarras3")));
        // An empty code, or one for which the encoder answers "Erro", leaves the pattern empty.
        // The assignment is made in both cases, so bars from an earlier print do not remain.
        const QString padrao = CodigoBarras.isEmpty() ? QString() : CodificarBarras(CodigoBarras);
        barras->Pattern = padrao == QLatin1String("Erro") ? QString() : padrao;
        // The part prints even without bars; its texts do not depend on the code being valid.
        imprimir = true;
    };
}

// Draws the top left corner of a part: bank name, bank pictures and the boxed bank code. What is
// created later lies over what came before, so the order of the calls in each branch decides what
// covers what.
void TBoleto::ConstruirAreaBanco(TQRCustomBand *banda, const QString &sufixo, bool entrega)
{
    // The same shift that Construir gives the part, worked out again from the suffix. If the two
    // differed, the bank area would no longer meet the grid below it.
    const double dy = entrega ? 0 : (sufixo == QLatin1String("2") ? -4 : (sufixo.isEmpty() ? -1 : 0));
    const QString nomeTexto = QStringLiteral("txtNomeBanco") + sufixo;
    const QStringList logos = Variante() == vbBanestes ? QStringList() : NomesLogosParte(sufixo);
    // Every picture of a part gets the same box, so they lie on top of one another and the page
    // relies on the others being blank or hidden when one is shown.
    auto criarLogo = [&](const QString &nome) { NovaFigura(banda, nome, 2, 3 + dy, 132, 32); };

    if (Variante() == vbBanestes) {
        // Banestes pages carry its picture alone, always shown, and no name.
        static const char *kBanestes[] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1",
                                          "imgNomeBancoBanestes2", "imgNomeBancoBanestes3"};
        // The picture is assigned during construction, so the filling need not choose one. This
        // variant has no txtNomeBanco field in any part, and asking Campo for it throws.
        auto *logo = NovaFigura(banda, QString::fromLatin1(kBanestes[IndiceParte(sufixo)]), 2, 3 + dy, 132, 32);
        logo->Picture = LogoBanco(QStringLiteral("021"));
    } else if (Variante() == vbCaixa) {
        NovoRotulo(banda, nomeTexto, 0, 10 + dy, 136, 20, 10, true, taCenter);
        // One picture per part, created after the name and so over it. The last name is
        // "imgNomeBanco3" here, whereas the HSBC picture of the same part is "imgNomeBanco03".
        static const char *kCaixa[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
        NovaFigura(banda, QString::fromLatin1(kCaixa[IndiceParte(sufixo)]), 2, 3 + dy, 132, 32);
    } else if (Variante() == vbSemRegistro) {
        static const char *kHsbc[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"};
        static const char *kReal[] = {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2",
                                      "imgNomeBancoReal3"};
        const int parte = IndiceParte(sufixo);
        // Creation is split around the name label so that the HSBC picture lies under the name in
        // the delivery receipt and over it elsewhere. The Real picture follows in every part and
        // is on top.
        if (entrega)
            criarLogo(QString::fromLatin1(kHsbc[parte]));
        NovoRotulo(banda, nomeTexto, 0, 10 + dy, 136, 20, 10, true, taCenter);
        if (!entrega)
            criarLogo(QString::fromLatin1(kHsbc[parte]));
        criarLogo(QString::fromLatin1(kReal[parte]));
    } else {
        // In the delivery receipt the HSBC picture lies under the name, every
        // other picture over it.
        if (entrega)
            criarLogo(QStringLiteral("imgNomeBancoEntrega"));
        NovoRotulo(banda, nomeTexto, 0, 10 + dy, 136, 20, 10, true, taCenter);
        // The test skips the one picture already created before the name. Without it the delivery
        // receipt would hold two items called imgNomeBancoEntrega, and the map would reach just
        // the later one.
        for (const QString &nome : logos)
            if (!(entrega && nome == QLatin1String("imgNomeBancoEntrega")))
                criarLogo(nome);
    }

    const QString nomeCodigo = QStringLiteral("txtCodigoBanco") + sufixo;
    if (entrega) {
        NovoRotulo(banda, nomeCodigo, 141, 7, 84, 30, 16, true, taCenter);
        Vertical(banda, 141, 7, 37);
        Vertical(banda, 225, 7, 37);
    } else {
        NovoRotulo(banda, nomeCodigo, 136, 8 + dy, 84, 28, 18, true, taCenter);
        Vertical(banda, 136, 6 + dy, 36 + dy);
        Vertical(banda, 220, 6 + dy, 36 + dy);
    }
}

// Draws the delivery receipt in fixed coordinates, with no shift. The variant changes just the
// bank area and the wording: the unregistered page says "Cedente" and "Sacado" where the others
// say "Beneficiário" and "Pagador".
void TBoleto::ConstruirComprovanteEntrega()
{
    TQRCustomBand *b = QRBandComprovanteEntrega;
    const QString sufixo = QStringLiteral("Entrega");
    const bool antigo = Variante() == vbSemRegistro;
    ConstruirAreaBanco(b, sufixo, true);
    NovoRotulo(b, QStringLiteral("lblComprovanteEntrega"), 226, 15, 481, 19, 11, false, taRightJustify,
               QStringLiteral("Comprovante de Entrega"));

    for (double y : {0.0, 37.0, 109.0, 134.0, 160.0})
        Horizontal(b, y, 0, 716);
    // These two rules stop at the column that begins at 440, because the space to its right is one
    // open box for the reasons of non-delivery.
    Horizontal(b, 61, 0, 441);
    Horizontal(b, 84, 0, 441);
    Vertical(b, 0, 0, 161);
    Vertical(b, 716, 0, 161);
    Vertical(b, 300, 37, 110);
    Vertical(b, 440, 38, 135);
    Vertical(b, 85, 85, 110);
    Vertical(b, 203, 85, 110);
    for (double x : {143.0, 232.0, 529.0})
        Vertical(b, x, 110, 135);
    Vertical(b, 617, 134, 160);
    Horizontal(b, 173, 0, 716, true);

    Legenda(b, QStringLiteral("lblNomeCedenteEntrega"), 3, 39,
            antigo ? QStringLiteral("Cedente") : QStringLiteral("Beneficiário"));
    NovoRotulo(b, QStringLiteral("txtNomeCedenteEntrega"), 3, 49, 294, 13, 7);
    Legenda(b, QStringLiteral("lblAgenciaCodigoCedenteEntrega"), 304, 39,
            antigo ? QStringLiteral("Agência/Código Cedente") : QStringLiteral("Agência/Código Beneficiário"));
    NovoRotulo(b, QStringLiteral("txtAgenciaCodigoCedenteEntrega"), 304, 49, 135, 14, 7);
    Legenda(b, QStringLiteral("lblSacadoEntrega"), 3, 63, antigo ? QStringLiteral("Sacado") : QStringLiteral("Pagador"));
    NovoRotulo(b, QStringLiteral("txtSacadoNomeEntrega"), 3, 71, 291, 15, 7);
    Legenda(b, QStringLiteral("lblNossoNumeroEntrega"), 304, 63, QStringLiteral("Nosso Número"));
    NovoRotulo(b, QStringLiteral("txtNossoNumeroEntrega"), 304, 73, 137, 14, 7);
    Legenda(b, QStringLiteral("lblDataVencimentoEntrega"), 3, 87, QStringLiteral("Vencimento"));
    NovoRotulo(b, QStringLiteral("txtDataVencimentoEntrega"), 3, 98, 80, 13, 7);
    Legenda(b, QStringLiteral("lblNumeroDocumentoEntrega"), 87, 87, QStringLiteral("N. do Documento"));
    NovoRotulo(b, QStringLiteral("txtNumeroDocumentoEntrega"), 87, 98, 113, 13, 7);
    Legenda(b, QStringLiteral("lblEspecieMoedaEntrega"), 206, 87, QStringLiteral("Espécie Moeda"));
    NovoRotulo(b, QStringLiteral("txtEspecieMoedaEntrega"), 206, 98, 63, 14, 7, false, taCenter);
    Legenda(b, QStringLiteral("lblValorDocumentoEntrega"), 304, 87, QStringLiteral("Valor do Documento"));
    NovoRotulo(b, QStringLiteral("txtValorDocumentoEntrega"), 304, 98, 134, 14, 7);
    Legenda(b, QStringLiteral("lblRecebemosEntrega"), 3, 112, QStringLiteral("Recebi(emos) o bloqueto"));
    Legenda(b, QStringLiteral("lblDataRecebimentoEntrega"), 145, 112, QStringLiteral("Data"));
    Legenda(b, QStringLiteral("lblAssinaturaEntrega"), 234, 112, QStringLiteral("Assinatura"));
    Legenda(b, QStringLiteral("lblDataEntregadorEntrega"), 442, 112, QStringLiteral("Data"));
    Legenda(b, QStringLiteral("lblEntregadorEntrega"), 532, 112, QStringLiteral("Entregador"));
    // The width is given so that caption and field both end before the vertical line at 617, which
    // starts the processing date box.
    Legenda(b, QStringLiteral("lblLocalPagamentoEntrega"), 3, 137, QStringLiteral("Local de Pagamento"), 613);
    NovoRotulo(b, QStringLiteral("txtLocalPagamentoEntrega"), 3, 148, 613, 13, 7);
    Legenda(b, QStringLiteral("lblDataProcessamentoEntrega"), 619, 136, QStringLiteral("Data Processamento"));
    NovoRotulo(b, QStringLiteral("txtDataProcessamentoEntrega"), 619, 148, 90, 15, 7);

    NovoRotulo(b, QStringLiteral("lblMotivosEntrega"), 443, 39, 270, 9, 6, false, taCenter,
               QStringLiteral("Motivos de não entrega(para uso da empresa entregadora)"));
    // The first index is the column and the second the row. For column 1 and row 2 the label is
    // lblMotivo23Entrega, "(  ) Endereço insuficiente", placed at 521,93. The texts are narrow
    // literals with accents, so they are read as UTF-8.
    const char *motivos[3][3] = {{"(  ) Mudou-se", "(  ) Recusado", "(  ) Desconhecido"},
                                 {"(  ) Ausente", "(  ) Não Procurado", "(  ) Endereço insuficiente"},
                                 {"(  ) Não existe n. indicado", "(  ) Falecido", "(  ) Outros(anotar no verso)"}};
    const double colunas[3] = {445, 521, 616};
    const double linhas[3] = {64, 79, 93};
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 3; ++l)
            Legenda(b, QStringLiteral("lblMotivo%1%2Entrega").arg(c + 1).arg(l + 1), colunas[c], linhas[l],
                    QString::fromUtf8(motivos[c][l]));
}

// Draws one of the three large parts. The suffix tells them apart: empty for the payer's receipt,
// "2" for registration, and otherwise compensation. Some fields exist only in certain variants or
// parts, so code that looks them up has to make the same distinctions.
void TBoleto::ConstruirParte(TQRCustomBand *b, const TParteBoleto &parte)
{
    const QString &s = parte.sufixo;
    const double dy = parte.dy;
    const bool recibo = s.isEmpty();
    const bool registro = s == QLatin1String("2");
    const bool caixa = Variante() == vbCaixa;
    const bool antigo = Variante() == vbSemRegistro;
    const bool banestes = Variante() == vbBanestes;
    // The unregistered HSBC payer's receipt has a taller beneficiary box:
    // everything from the document row down lies 30 pixels lower.
    const double desce = antigo && recibo ? 30 : 0;
    // Maps a position of the common design to this part. The limit of 84 is compared before
    // shifting: in the unregistered receipt, with a shift of -1, 59 becomes 58 but 85 becomes 114.
    // In the registration part 85 becomes 81.
    auto Y = [&](double y) { return y + dy + (y >= 84 ? desce : 0); };
    // Adds the suffix, so "txtCarteira" stays as it is in the receipt and becomes "txtCarteira2"
    // and "txtCarteira3" in the other parts.
    auto nome = [&](const char *base) { return QLatin1String(base) + s; };

    ConstruirAreaBanco(b, s, false);

    // Header title at the right.
    if (recibo) {
        // The typed line has a different field in each case: txtLinhaDigitavel4 for Caixa,
        // txtLinhaDigitavel for the other registered variants, and none in the unregistered
        // receipt.
        if (caixa) {
            NovoRotulo(b, QStringLiteral("lblReciboSacado"), 581, 1, 130, 15, 10, false, taRightJustify,
                       QStringLiteral("Recibo do Pagador"));
            NovoRotulo(b, QStringLiteral("txtLinhaDigitavel4"), 224, 16, 481, 19, 12, false, taCenter);
        } else if (antigo) {
            NovoRotulo(b, QStringLiteral("lblCNR"), 225, 14, 285, 19, 12, false, taRightJustify,
                       QStringLiteral("CNR - COBRANÇA NÃO REGISTRADA"));
            NovoRotulo(b, QStringLiteral("lblReciboSacado"), 406, 14, 296, 19, 12, false, taRightJustify,
                       QStringLiteral("Recibo do Sacado"));
        } else {
            NovoRotulo(b, QStringLiteral("lblReciboPagador"), 224, 0, 481, 19, 10, false, taRightJustify,
                       QStringLiteral("Recibo Pagador"));
            NovoRotulo(b, QStringLiteral("lblReciboSacado"), 225, 12, 481, 19, 11, false, taRightJustify,
                       QStringLiteral("Recibo do Pagador"));
            NovoRotulo(b, QStringLiteral("txtLinhaDigitavel"), 224, 17, 481, 18, 11, false, taRightJustify);
        }
    } else if (registro) {
        NovoRotulo(b, QStringLiteral("lblFichaCaixa"), 224, 13, 481, 19, 12, false, taRightJustify,
                   QStringLiteral("Ficha de Registro"));
    } else {
        // The registration part has no typed line, so the compensation part's field carries the
        // number 3 and there is no txtLinhaDigitavel2.
        NovoRotulo(b, QStringLiteral("txtLinhaDigitavel3"), 225, 16, 481, 19, 12, false, taCenter);
    }

    // Grid.
    for (double y : {36.0, 59.0})
        Horizontal(b, Y(y), 0, 716);
    // With the taller beneficiary box, the rule at 84 moves down to 113. This extra line stays at
    // the old height in the right column, closing the agency box and opening the one for the
    // bank's use.
    if (desce > 0)
        Horizontal(b, 84 + dy, 512, 716);
    for (double y : {84.0, 108.0, 132.0, 252.0, 309.0})
        Horizontal(b, Y(y), 0, 716);
    for (double y : {156.0, 180.0, 204.0, 228.0})
        Horizontal(b, Y(y), 512, 717);
    // Both ends go through Y, so in the unregistered receipt the frame grows by the 30 units
    // itself: it runs from 36 to 339.
    Vertical(b, 0, Y(37), Y(310));
    Vertical(b, 716, Y(37), Y(310));
    Vertical(b, 512, Y(37), Y(253));
    // Caixa has no CIP box and narrower first columns. In the other variants the line at 96
    // separates the CIP box, and the unregistered page leaves it out. The captions and fields
    // further down repeat these positions, so a column has to be moved in both places.
    if (caixa) {
        for (double x : {110.0, 229.0, 309.0, 381.0})
            Vertical(b, x, Y(85), Y(109));
        for (double x : {110.0, 168.0, 229.0, 381.0})
            Vertical(b, x, Y(109), Y(133));
    } else {
        for (double x : {125.0, 229.0, 381.0})
            Vertical(b, x, Y(85), Y(133));
        Vertical(b, 309, Y(85), Y(109));
        Vertical(b, 180, Y(109), Y(134));
        if (!antigo)
            Vertical(b, 96, Y(109), Y(134));
    }

    // Place of payment and due date.
    const QString localDesenho = banestes
        ? QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)")
        : QStringLiteral("Local de Pagamento");
    Legenda(b, nome("lblLocalPagamento"), 2, Y(37), localDesenho, 510);
    NovoRotulo(b, nome("txtLocalPagamento"), 8, Y(47), 502, 15, 8);
    // The unregistered page splits this cell at 603 to make room for the instalment, so txtParcela
    // exists only in that variant, in all three of its parts.
    if (antigo) {
        Vertical(b, 603, Y(37), Y(59));
        Legenda(b, nome("lblParcela"), 514, Y(37), QStringLiteral("Parcela"));
        NovoRotulo(b, nome("txtParcela"), 519, Y(46), 78, 16, 9, true, taCenter);
        Legenda(b, nome("lblDataVencimento"), 606, Y(37), QStringLiteral("Vencimento"));
        NovoRotulo(b, nome("txtDataVencimento"), 615, Y(46), 98, 16, 9, true, taCenter);
    } else {
        Legenda(b, nome("lblDataVencimento"), 514, Y(37), QStringLiteral("Vencimento"));
        NovoRotulo(b, nome("txtDataVencimento"), 510, Y(46), 179, 16, 9, true, taRightJustify);
    }

    // Beneficiary.
    if (antigo && recibo) {
        // These rows add the shift directly instead of calling Y, as they lie inside the enlarged
        // box. The street line belongs at 85; Y(86) would put it at 115, below the rule that
        // closes the box.
        Legenda(b, nome("lblNomeCedente"), 2, 61 + dy, QStringLiteral("Cedente"));
        NovoRotulo(b, nome("txtNomeCedente"), 8, 71 + dy, 502, 15, 8);
        NovoRotulo(b, QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), 8, 86 + dy, 475, 15, 8);
        NovoRotulo(b, QStringLiteral("txtCedenteCEPEstado"), 8, 100 + dy, 475, 15, 8);
        Legenda(b, QStringLiteral("lblParaUsoBanco"), 516, 86 + dy, QStringLiteral("Para Uso do Banco"));
    } else {
        Legenda(b, nome("lblNomeCedente"), 2, Y(61), antigo ? QStringLiteral("Cedente") : QStringLiteral("Beneficiário"));
        NovoRotulo(b, nome("txtNomeCedente"), 48, Y(63), 457, 15, 8);
        // The address is squeezed into 8 units in 5-point type, from 76 to 84, exactly down to the
        // next rule. The unregistered variant has no such field.
        if (!antigo)
            NovoRotulo(b, nome("txtEnderecoCedente"), 2, Y(76), 503, 8, 5);
    }
    Legenda(b, nome("lblAgenciaCodigoCedente"), 514, Y(60),
            antigo ? QStringLiteral("Agência/Código Cedente") : QStringLiteral("Agência/Código Beneficiário"));
    NovoRotulo(b, nome("txtAgenciaCodigoCedente"), 510, Y(72) - (desce > 0 ? 0 : 0), 179, 15, 8, false, taRightJustify);

    // Document row.
    Legenda(b, nome("lblDataDocumento"), 2, Y(85),
            antigo ? QStringLiteral("Data de Emissão") : QStringLiteral("Data do Documento"));
    // The caption starts two units after its column line, which is at 110 for Caixa and at 125
    // otherwise.
    Legenda(b, nome("lblNumeroDocumento"), caixa ? 112 : 127, Y(85), QStringLiteral("Número do Documento"));
    Legenda(b, nome("lblEspecieDocumento"), 231, Y(85), QStringLiteral("Espécie Doc."));
    Legenda(b, nome("lblAceite"), 311, Y(85), QStringLiteral("Aceite"));
    Legenda(b, nome("lblDataProcessamento"), 383, Y(85), QStringLiteral("Data do Processamento"));
    Legenda(b, nome("lblNossoNumero"), 514, Y(85), QStringLiteral("Nosso Número"));
    if (caixa) {
        NovoRotulo(b, nome("txtDataDocumento"), 8, Y(96), 100, 15, 8, false, taCenter);
        NovoRotulo(b, nome("txtNumeroDocumento"), 113, Y(96), 115, 15, 8, false, taCenter);
    } else {
        NovoRotulo(b, nome("txtDataDocumento"), 8, Y(96), 117, 15, 8, false, taCenter);
        NovoRotulo(b, nome("txtNumeroDocumento"), 128, Y(96), 103, 15, 8, false, taCenter);
    }
    NovoRotulo(b, nome("txtEspecieDocumento"), 230, Y(96), 79, 15, 8, false, taCenter);
    NovoRotulo(b, nome("txtAceite"), 310, Y(96), 71, 15, 8, false, taCenter);
    NovoRotulo(b, nome("txtDataProcessamento"), 381, Y(96), 128, 15, 8, false, taCenter);
    NovoRotulo(b, nome("txtNossoNumero"), 510, Y(96), 179, 15, 8, false, taRightJustify);

    // Bank-use row.
    Legenda(b, nome("lblUsoBanco"), 2, Y(109), QStringLiteral("Uso do Banco"));
    if (caixa) {
        NovoRotulo(b, nome("txtUsoBanco"), 2, Y(120), 105, 15, 8, false, taCenter);
        Legenda(b, nome("lblCarteira"), 112, Y(109), QStringLiteral("Carteira"));
        NovoRotulo(b, nome("txtCarteira"), 113, Y(120), 53, 15, 8, false, taCenter);
        Legenda(b, nome("lblEspecieMoeda"), 170, Y(109), QStringLiteral("Espécie"));
        NovoRotulo(b, nome("txtEspecieMoeda"), 172, Y(120), 55, 15, 8, false, taCenter);
    } else {
        NovoRotulo(b, nome("txtUsoBanco"), 2, Y(120), 91, 15, 8, false, taCenter);
        if (!antigo) {
            Legenda(b, nome("lblCIP"), 98, Y(109), QStringLiteral("CIP"));
            // The three names differ in capitals and cannot be formed with the suffix helper.
            // Lookups distinguish capitals, so "txtCip2" has to be asked for exactly like that.
            const QString cip = recibo ? QStringLiteral("txtCIP")
                                       : (registro ? QStringLiteral("txtCip2") : QStringLiteral("txtCIP3"));
            NovoRotulo(b, cip, 99, Y(120), 25, 15, 8, false, taCenter);
        }
        Legenda(b, nome("lblCarteira"), 127, Y(109), QStringLiteral("Carteira"));
        NovoRotulo(b, nome("txtCarteira"), 128, Y(120), 53, 15, 8, false, taCenter);
        Legenda(b, nome("lblEspecieMoeda"), 182, Y(109), QStringLiteral("Espécie"));
        NovoRotulo(b, nome("txtEspecieMoeda"), 179, Y(120), 52, 15, 8, false, taCenter);
    }
    Legenda(b, nome("lblQuantidadeMoeda"), 231, Y(109), QStringLiteral("Quantidade"));
    NovoRotulo(b, nome("txtQuantidadeMoeda"), 230, Y(120), 153, 15, 8, false, taCenter);
    Legenda(b, nome("lblValorMoeda"), 383, Y(109), QStringLiteral("Valor"));
    NovoRotulo(b, nome("txtValorMoeda"), 381, Y(120), 128, 15, 8, false, taCenter);
    Legenda(b, nome("lblValorDocumento"), 514, Y(109), QStringLiteral("(=) Valor do Documento"));
    NovoRotulo(b, nome("txtValorDocumento"), 510, Y(119), 179, 16, 9, true, taRightJustify);

    // Instructions and the right column of amounts.
    const QString cabecalho = antigo
        ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)")
        : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)");
    Legenda(b, nome("lblInstrucoes"), 2, Y(134), cabecalho, 510);
    // At the usual height of 105 the memo ends at 250 in the common design, just above the rule at
    // 252. Banestes gets 96, which frees a strip at the bottom for the key.
    TQRMemo *memo = NovoMemo(b, nome("txtInstrucoes"), 8, Y(145), caixa ? 500 : 502,
                                   banestes ? 96 : 105, caixa ? 6 : 7);
    // The registration part keeps its instructions at the left.
    memo->Justify = !registro;
    if (banestes) {
        // These tops are final positions with each part's shift already counted, so they must not
        // go through Y as well. The receipt's field is txtChaveASBACE1, not the bare name; the
        // others end in 2 and 3.
        const double topoChave = recibo ? 240 : (registro ? 236 : 239);
        NovoRotulo(b, QStringLiteral("txtChaveASBACE") + (recibo ? QStringLiteral("1") : s), 5, topoChave + desce,
                   504, 12, 6, true);
    }
    struct TValor {
        // The name of the caption label; the words it prints are in the next member. The two tops
        // are design positions, still to be passed through Y.
        const char *legenda;
        const char *texto;
        const char *campo;
        double topo;
        double topoCampo;
    };
    // Caption tops are 24 apart, each one unit below a rule of the right column: 132, 156, 180,
    // 204 and 228. The second deduction and the second addition take the first one's field name
    // with a B added, so their field names do not match their captions.
    const TValor valores[] = {
        {"lblValorDescontoAbatimento", "(-) Desconto/Abatimento", "txtValorDescontoAbatimento", 133, 144},
        {"lblOutrasDeducoes", "(-) Outras Deduções", "txtValorDescontoAbatimentoB", 157, 168},
        {"lblValorMoraMulta", "(+) Mora/Multa", "txtValorMoraMulta", 181, 191},
        {"lblOutrosAcrescimos", "(+) Outros Acréscimos", "txtValorMoraMultaB", 205, 216},
        {"lblValorCobrado", "(=) Valor Cobrado", "txtValorCobrado", 229, 240},
    };
    for (const TValor &v : valores) {
        Legenda(b, nome(v.legenda), 514, Y(v.topo), QString::fromUtf8(v.texto));
        NovoRotulo(b, nome(v.campo), 510, Y(v.topoCampo), 179, 15, 8, false, taRightJustify);
    }

    // Payer, payer's registration and write-off code.
    Legenda(b, nome("lblSacado"), 1, Y(258), antigo ? QStringLiteral("Sacado") : QStringLiteral("Pagador"));
    // The payer's three lines are 14 units high and follow one another without a gap, from 256 to
    // 298, where the guarantor row begins. There is no spare room for a fourth line.
    NovoRotulo(b, nome("txtSacadoNome"), 32, Y(256), 475, 14, 8);
    NovoRotulo(b, nome("txtSacadoRuaNumeroComplemento"), 32, Y(270), 475, 14, 8);
    NovoRotulo(b, nome("txtSacadoCEPBairroCidadeEstado"), 32, Y(284), 475, 14, 8);
    Horizontal(b, Y(282), 512, 716);
    Vertical(b, 512, Y(253), Y(310));
    Legenda(b, nome("lblSacadoCPFCGC"), 514, Y(254),
            antigo ? QStringLiteral("CPF/CNPJ do Sacado") : QStringLiteral("CPF/CNPJ do Pagador"));
    NovoRotulo(b, nome("txtSacadoCPFCGC"), 528, Y(264), 181, 25, 8);
    Legenda(b, nome("lblCodigoBaixa"), 514, Y(283), QStringLiteral("Código de Baixa"));
    NovoRotulo(b, nome("txtCodigoBaixa"), 528, Y(294), 181, 16, 8);
    // The registration part is built without this row, so the guarantor fields ending in 2 do not
    // exist and looking them up throws.
    if (parte.avalista) {
        Legenda(b, nome("lblSacadoAvalista"), 2, Y(298), QStringLiteral("Sacador / Avalista "));
        NovoRotulo(b, nome("txtSacadoAvalistaNome"), 70, Y(298), 306, 11, 6, true);
        NovoRotulo(b, nome("txtSacadoAvalistaCPFCGC"), 381, Y(298), 121, 11, 6, true);
    }

    // Below the boxes.
    if (recibo) {
        Legenda(b, QStringLiteral("lblAutenticacao"), 516, Y(311), QStringLiteral("Autenticação mecânica"));
        const QString banco = antigo ? QStringLiteral("banco sacado.") : QStringLiteral("banco pagador.");
        // The three captions form one short paragraph. Their width is fixed at 233 so that they
        // share one box width whatever the wording.
        Legenda(b, QStringLiteral("lblCheque1"), 8, Y(310),
                QStringLiteral("Recebimento através do cheque núm.                             do banco"), 233);
        Legenda(b, QStringLiteral("lblCheque2"), 8, Y(319),
                QStringLiteral("Esta quitação só terá validade após o pagamento do cheque pelo"), 233);
        Legenda(b, QStringLiteral("lblCheque3"), 8, Y(328), banco, 233);
        if (caixa) {
            // The memo ends at 379, right above the cut line at 380, so the Caixa receipt needs a
            // band taller than that; its constructor asks for 390.
            TQRMemo *sac = NovoMemo(b, QStringLiteral("QRMemo1"), 43, 343, 633, 36, 7);
            sac->Alignment = taCenter;
            sac->Lines = {QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"),
                          QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"),
                          QStringLiteral("Ouvidoria: 0800 725 7474 - www.caixa.gov.br")};
            Horizontal(b, 380, 0, 716, true);
        } else {
            // In the unregistered receipt the cheque text starts at 339 and ends at 366, so a cut
            // line at 343 would run through it. The band must be higher than 383 there.
            Horizontal(b, antigo ? 383 : 343, 0, 716, true);
        }
    } else if (registro) {
        Legenda(b, QStringLiteral("lblAutenticacao2"), 516, 307, QStringLiteral("Autenticação mecânica"));
        Horizontal(b, 333, 0, 716, true);
    } else {
        Legenda(b, QStringLiteral("lblAutenticacao3"), 516, 311,
                QStringLiteral("Autenticação mecânica - Ficha de Compensação"));
        auto *barras = b->Create<TQRBarPattern>(QStringLiteral("imgCodigoBarras3"));
        // The symbol is 405 units wide at one unit per narrow element; the
        // design stretches it to its box.
        const double largura = caixa ? 413 : (antigo ? 389 : 415);
        // The box is placed in fixed coordinates; this part has no shift, so nothing is lost by
        // not calling Y.
        barras->SetBounds(caixa ? 21 : 0, 316, largura, caixa ? 50 : 49);
        // A width of 415 gives narrow elements of about 1.025 units and wide ones, always three
        // times that, of about 3.074. The box width and the element widths must change together,
        // or the symbol would no longer fill its box.
        barras->NarrowWidth = largura / 405.0;
        barras->WideWidth = 3 * barras->NarrowWidth;
        // The pattern is created directly on the band, not by one of the helpers, so it has to be
        // registered here; otherwise the lookup before printing would throw.
        Registrar(barras);
    }
}

// The constructor has already created every field, so a page can be filled as soon as it exists.
// The filling is shared with the bank variants, whose sets of fields differ from this one.
void PreencherBoleto(TkzTitulo &titulo, TBoleto &boleto)
{
    PreencherLayoutBoleto(titulo, boleto);
}

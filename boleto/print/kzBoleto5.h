#pragma once
// The printed boleto: an A4 page of up to four parts, top to bottom the
// delivery receipt, the payer's receipt, the registration part and the
// compensation part with the typed line and the bars. `TBoleto` serves every
// bank but Caixa (104), Banestes (021) and HSBC's unregistered collection,
// whose pages are copies of it with their own differences (kzBoleto021.h,
// kzBoleto104.h, kzBoleto5SemRegistro.h).
//
// A layout is built with its design texts; a filling routine then sets its
// value fields from one title. Fields are found by their design names
// (`txtNomeCedente3`), so the filling reads like the page it fills and a test
// can list the filled page without drawing it.

#include "boleto/kzCobranca.h"
#include "platform/report/QuickRep.h"

#include <QHash>
#include <QStringList>

enum TVarianteBoleto { vbPrincipal, vbBanestes, vbCaixa, vbSemRegistro };

// What the four layouts share: the bands, the lookup of fields by name, the
// bar code drawn just before the compensation part prints.
class TBoletoLayout : public TQuickRep {
public:
    TVarianteBoleto Variante() const { return m_variante; }

    TQRBand *QRBandComprovanteEntrega = nullptr;   // delivery receipt (title band)
    TQRSubDetail *QRSubDetail1 = nullptr;          // payer's receipt
    TQRSubDetail *QRFichaRegistro = nullptr;       // registration part
    TQRBand *bandDetalhe = nullptr;                // compensation part (summary band)

    // A field of the page by its design name; raises when the layout has none.
    TQRPrintable *Campo(const QString &nome) const;
    bool TemCampo(const QString &nome) const { return m_campos.contains(nome); }
    TQRCustomLabel *Texto(const QString &nome) const;
    TQRLabel *Rotulo(const QString &nome) const;
    TQRMemo *Memo(const QString &nome) const;
    TQRImage *Figura(const QString &nome) const;
    // The band that holds a field.
    TQRCustomBand *BandaDe(const QString &nome) const { return Campo(nome)->Parent(); }

    // The 44 digits the compensation part draws as bars; set by the filling.
    QString CodigoBarras;

    // The filled page as text, one line per named field in drawing order:
    // band, field, shown or hidden, font, position and text.
    QStringList Listagem() const;

protected:
    explicit TBoletoLayout(TVarianteBoleto variante);

    // Building blocks of the designs.
    TQRLabel *NovoRotulo(TQRCustomBand *banda, const QString &nome, double left, double top,
                         double width, double height, double pontos, bool negrito = false,
                         TAlignment alinhamento = taLeftJustify, const QString &texto = QString());
    TQRLabel *Legenda(TQRCustomBand *banda, const QString &nome, double left, double top,
                      const QString &texto, double width = 0);
    TQRMemo *NovoMemo(TQRCustomBand *banda, const QString &nome, double left, double top,
                            double width, double height, double pontos);
    TQRImage *NovaFigura(TQRCustomBand *banda, const QString &nome, double left, double top,
                         double width, double height);
    void Horizontal(TQRCustomBand *banda, double y, double x1, double x2, bool pontilhada = false);
    void Vertical(TQRCustomBand *banda, double x, double y1, double y2);
    // Removes a field of the design (a variant without it).
    void Remover(const QString &nome);
    void Registrar(TQRPrintable *campo);

private:
    TVarianteBoleto m_variante;
    QHash<QString, TQRPrintable *> m_campos;
};

// Where a boxed part differs from the compensation part's grid.
struct TParteBoleto {
    QString sufixo;          // "", "2" or "3"
    double dy = 0;           // the grid a little higher than the compensation part
    bool avalista = false;   // the sacador/avalista line
};

// The main layout (unit kzBoleto5).
class TBoleto : public TBoletoLayout {
public:
    TBoleto();

protected:
    // The variants are built as this page with their differences.
    TBoleto(TVarianteBoleto variante, double alturaRecibo, double alturaRegistro,
            double alturaCompensacao);

private:
    void Construir(double alturaRecibo, double alturaRegistro, double alturaCompensacao);
    void ConstruirComprovanteEntrega();
    void ConstruirParte(TQRCustomBand *banda, const TParteBoleto &parte);
    void ConstruirAreaBanco(TQRCustomBand *banda, const QString &sufixoNome, bool entrega);
};

// Fills the main layout from a title. Raises before setting any field when
// the nosso número is empty or zero; the title is left as it was, except the
// ASBACE key that every read of its bar code writes.
void PreencherBoleto(TkzTitulo &titulo, TBoleto &boleto);

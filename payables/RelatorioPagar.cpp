/*
 * Lays out the labels and columns of the payables' listings on report bands, totals an amount
 * column and runs a report through a preview window. Colunas builds headings and amount cells with
 * Rotulo, and formats amounts with the same mask as Total, so cells and totals look alike.
 */
#include "payables/RelatorioPagar.h"

#include "forms-base/U_Preview.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"

namespace relatoriopagar {

namespace {
const QString MascaraValor = QStringLiteral("#,##0.00");
}

TQRLabel *Rotulo(TQRCustomBand *Band, double Left, double Top, double Width, const QString &Caption, double Pontos,
                 bool Negrito)
{
    auto *l = Band->Create<TQRLabel>();
    l->Caption = Caption;
    // Up to 8 points the label is 14 high; above that it is twice the size, so 12 points give 24.
    l->SetBounds(Left, Top, Width, Pontos > 8 ? 2 * Pontos : 14);
    l->Font = ReportFontPt(QStringLiteral("Arial"), Pontos, Negrito);
    return l;
}

void Colunas(TQRCustomBand *Titulos, double TopoTitulos, TQRCustomBand *Detalhe, TReportPipeline *Dados,
             TDataSet *Linhas, std::initializer_list<Coluna> Lista)
{
    for (const Coluna &c : Lista) {
        auto *t = Rotulo(Titulos, c.Left, TopoTitulos, c.Width, QString::fromUtf8(c.Titulo), 8, true);
        const QString campo = QString::fromLatin1(c.Campo);
        if (c.Valor) {
            t->Alignment = taRightJustify;
            auto *v = Rotulo(Detalhe, c.Left, 1, c.Width, QString());
            v->Name = campo;
            v->Alignment = taRightJustify;
            // The text is made when the cell prints, from the row Linhas stands on then, so Linhas
            // must outlive the report.
            v->OnPrint = [Linhas, campo](TQRCustomLabel *, QString &s) {
                s = FormatCurr(MascaraValor, Linhas->FieldByName(campo)->AsCurrency());
            };
            continue;
        }
        auto *d = Detalhe->Create<TQRDBText>(campo);
        d->DataSet = Dados;
        d->DataField = campo;
        d->SetBounds(c.Left, 1, c.Width, 14);
        // The date mask goes by the field's name: a date column whose name does not start with
        // DATA prints without it.
        if (campo.startsWith(QStringLiteral("DATA")))
            d->Mask = QStringLiteral("dd/mm/yyyy");
    }
}

QString Total(TDataSet *Linhas, const QString &Campo)
{
    Currency soma;
    for (int i = 0; i < Linhas->RecordCount(); ++i) {
        TDataSet::TRowScope linha(Linhas, i);
        soma += Linhas->FieldByName(Campo)->AsCurrency();
    }
    return FormatCurr(MascaraValor, soma);
}

void Previa(TCustomReport *Relatorio)
{
    TF_Preview *preview = nullptr;
    CreateForm<TF_Preview>(Application, preview);
    // Its destructor runs on a normal return and on an exception alike, and clears the global only
    // while it still points at this window.
    struct Libera {
        TF_Preview *p;
        ~Libera()
        {
            if (::F_Preview == p)
                ::F_Preview = nullptr;
            TComponent::Free(p);
        }
    } libera{preview};
    ::F_Preview = preview;
    Relatorio->Prepare();
    preview->Execute(Relatorio);
}

} // namespace relatoriopagar

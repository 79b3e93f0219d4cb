// Unit U_Titulo_Receber_Novo (tool-bar actions): the boleto batch over the
// marked titles, the spreadsheet export of the listed titles and the
// printed listing.
//
// The batch never stops on one title's failure: every refusal or error of a
// title becomes that title's inconsistency, shown afterwards by the "Gerado"
// column. Whatever happens, the batch ends with the detail's batch flag
// cleared and the list read again, so no mark survives it.

#include "receivables/U_Titulo_Receber_Novo.h"

#include "forms-base/U_Preview.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include <QSaveFile>
#include <QScopeGuard>

namespace {

// An amount with two decimals and a point, no thousands separator.
QString ValorCsv(TField *f)
{
    // A null amount leaves the column empty, so it stays distinct from a stored zero, which prints
    // as 0.00.
    if (f->IsNull())
        return QString();
    // Rounding comes before the integer division below, which would only cut digits off. Raw()
    // counts ten-thousandths, so dividing by 100 gives cents: 1234.565 has raw 12345650, rounds to
    // 12345700 and becomes 123457 cents, written 1234.57.
    const Currency c = RoundCurrency(f->AsCurrency(), 2, RoundingMode::HalfAwayFromZero);
    const std::int64_t centavos = c.Raw() / 100;
    // The sign is set apart because the whole part alone can lose it: -0.50 is -50 cents, and -50
    // / 100 is 0. With the absolute value the pieces are "-", 0 and 50, giving -0.50. The
    // remainder is padded to two digits, so 5 cents reads 05.
    const std::int64_t absoluto = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// A text field quoted as RFC 4180 asks when it holds a separator, a quote
// or a line break; numbers as plain decimal text; dates as the short date,
// with the time when there is one.
QString CampoCsv(TField *f)
{
    // Null is tested before any typed read, so an empty date gives an empty column and not some
    // default date.
    if (f->IsNull())
        return QString();
    switch (f->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTime: {
        const TDateTime d = f->AsDateTime();
        // A time part of exactly zero counts as no time, so a value stamped at midnight prints as
        // a date only.
        return d.TimeOnly().IsZero() ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), d)
                                     : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d);
    }
    default:
        break;
    }
    QString v = f->AsString();
    // The comma is the export's separator, so it forces quotes just as a quote or line break does.
    // Inner quotes are doubled: the text a"b is written "a""b". The replace works on a copy, as
    // QString::replace changes the string it is called on.
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\r') || v.contains(u'\n'))
        v = u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v;
}

// Renders a filter check box as text for the listing's header; the caption is UTF-8 in the source,
// hence the conversion.
QString Marca(TCheckBox *c, const char *texto)
{
    return (c->Checked() ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + QString::fromUtf8(texto);
}

} // namespace

// ---------------------------------------------------------------- creation

void TF_Titulo_Receber_Novo::LigaAcoesBoleto()
{
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = QStringLiteral("Arquivo CSV|*.csv|Todos|*.*");
    // Must run once Q_Titulo_Receber exists, since the report's pipeline is bound to that query,
    // and before any print, since B_PrintClick writes to the labels created here without testing
    // them for null.
    CriaRelatorioListagem();
    b_Boleto->OnClick = [this](TObject *s) { b_BoletoClick(s); };
    b_exportar->OnClick = [this](TObject *s) { b_exportarClick(s); };
    // The inherited Filtro1 control runs the same export as the tool-bar button.
    Filtro1->OnClick = [this](TObject *s) { b_exportarClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    B_Print->SetEnabled(true);
    // "Reabertura" exists but nothing shows, enables or runs it.
    b_reabertura->OnClick = nullptr;
}

// Builds the listing once, in code. Layout and data binding are fixed here, while the captions
// that depend on the filter and the user are left blank for B_PrintClick to fill before each
// preview.
void TF_Titulo_Receber_Novo::CriaRelatorioListagem()
{
    ppRelatorio = new TppReport;
    ppRelatorio->Name = QStringLiteral("ppRelatorio");
    ppRelatorio->Page.PaperSize = A4;
    ppRelatorio->Page.LeftMarginMm = ppRelatorio->Page.RightMarginMm = 6.35;
    ppRelatorio->Page.TopMarginMm = ppRelatorio->Page.BottomMarginMm = 6.35;
    // One pipeline over the list's own query serves both the report and every detail text, so the
    // listing prints the rows the screen has, with no second query.
    TReportPipeline *dados = ppRelatorio->PipelineFor(Q_Titulo_Receber);
    ppRelatorio->SetDataPipeline(dados);

    // The band holds two things: the framed title block down to 56, and the column heads at 68 to
    // 84. A taller frame or a lower head needs a larger band height.
    TppBand *cabecalho = ppRelatorio->HeaderBand(92);
    auto *moldura = cabecalho->Create<TppShape>(QStringLiteral("ppShape1"));
    moldura->SetBounds(0, 0, 740, 56);
    auto *titulo = cabecalho->Create<TppLabel>(QStringLiteral("ppTitulo"));
    titulo->Caption = QStringLiteral("Listagem de Títulos a Receber");
    titulo->Font.setPointSize(13);
    titulo->Font.setBold(true);
    titulo->SetBounds(8, 4, 420, 22);
    ppAbertos = cabecalho->Create<TppLabel>(QStringLiteral("ppAbertos"));
    ppAbertos->SetBounds(8, 32, 100, 16);
    ppLiquidados = cabecalho->Create<TppLabel>(QStringLiteral("ppLiquidados"));
    ppLiquidados->SetBounds(112, 32, 100, 16);
    ppVencidos = cabecalho->Create<TppLabel>(QStringLiteral("ppVencidos"));
    ppVencidos->SetBounds(216, 32, 100, 16);
    auto *rotuloEmpresa = cabecalho->Create<TppLabel>();
    rotuloEmpresa->Caption = QStringLiteral("Empresa:");
    rotuloEmpresa->SetBounds(340, 32, 60, 16);
    ppEmpresa = cabecalho->Create<TppLabel>(QStringLiteral("ppEmpresa"));
    ppEmpresa->SetBounds(404, 32, 330, 16);

    // Columns as data: head, field, left, width, mask, right-aligned.
    struct Coluna {
        const char *cabeca;
        const char *campo;
        int left, width;
        const char *mascara;
        bool direita;
    };
    // This table drives the heads, the detail cells and the totals, so a column is added or moved
    // here alone. The last one ends at 654 + 86 = 740, the width of the header's frame. The
    // direita flag does more than align: each column that has it also gets a sum in the summary
    // band, so set it only on amounts.
    const Coluna colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", 0, 30, "", false},
        {"Chave", "CHAVE", 32, 50, "", false},
        {"Esp.", "CODIGO_ESPECIE", 84, 30, "", false},
        {"Número", "NUMERO_TITULO", 116, 70, "", false},
        {"Favorecido", "DESCRICAO_TITULO", 188, 158, "", false},
        {"Emissão", "DATA_EMISSAO", 350, 64, "dd/mm/yyyy", false},
        {"Vencimento", "DATA_VENCIMENTO", 418, 66, "dd/mm/yyyy", false},
        {"Vr. Original", "VALOR", 486, 82, "##,##0.00", true},
        {"Vr. Recebido", "VALOR_RECEBIDO_GRID", 570, 82, "##,##0.00", true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 654, 86, "##,##0.00", true},
    };
    TppBand *detalhe = ppRelatorio->DetailBand(14);
    for (const Coluna &c : colunas) {
        auto *cabeca = cabecalho->Create<TppLabel>();
        cabeca->Caption = QString::fromUtf8(c.cabeca);
        cabeca->Font.setBold(true);
        cabeca->SetBounds(c.left, 68, c.width, 16);
        auto *texto = detalhe->Create<TppDBText>(QString::fromLatin1(c.campo));
        texto->DataSet = dados;
        texto->DataField = QString::fromLatin1(c.campo);
        texto->Mask = QString::fromLatin1(c.mascara);
        texto->SetBounds(c.left, 0, c.width, 14);
        if (c.direita) {
            cabeca->Alignment = taRightJustify;
            texto->Alignment = taRightJustify;
        }
    }

    TppBand *resumo = ppRelatorio->SummaryBand(24);
    auto *total = resumo->Create<TppLabel>(QStringLiteral("ppTotal"));
    total->Caption = QStringLiteral("Total");
    total->Font.setBold(true);
    total->SetBounds(360, 6, 100, 16);
    // The sums are exact: every row's amount added as it is stored.
    for (const Coluna &c : colunas) {
        // Right-aligned columns are the amounts; the others have nothing to add up.
        if (!c.direita)
            continue;
        auto *soma = resumo->Create<TppLabel>(QStringLiteral("ppSoma_") + QString::fromLatin1(c.campo));
        soma->Alignment = taRightJustify;
        soma->Font.setBold(true);
        soma->SetBounds(c.left, 6, c.width, 16);
        // The field name is copied for the lambda below, which runs when the report prints. By
        // then this function has returned and the local column table is gone, so capturing c by
        // reference would dangle.
        const QString campo = QString::fromLatin1(c.campo);
        // The total is worked out from the query's rows at print time, not kept as a running sum,
        // so it does not depend on how many detail bands were printed before. With no rows it
        // stays at zero.
        soma->OnPrint = [this, campo](TQRCustomLabel *, QString &v) {
            TDataSet *d = Q_Titulo_Receber;
            Currency s;
            for (int r = 0; r < d->RecordCount(); ++r) {
                TDataSet::TRowScope linha(d, r);
                s = s + d->FieldByName(campo)->AsCurrency();
            }
            v = FormatCurr(QStringLiteral("##,##0.00"), s);
        };
    }

    TppBand *rodape = ppRelatorio->FooterBand(22);
    auto *sistema = rodape->Create<TppLabel>();
    sistema->Caption = QStringLiteral("KORVA - Sistemas Corporativos");
    sistema->SetBounds(0, 4, 200, 16);
    auto *emissao = rodape->Create<TppSystemVariable>(QStringLiteral("ppEmissao"));
    emissao->SetBounds(210, 4, 200, 16);
    emissao->OnPrint = [](TQRCustomLabel *, QString &v) {
        v = QStringLiteral("Emissão: ") + FormatDateTime(QStringLiteral("mm/dd/yyyy h:nn:ss"), Now());
    };
    auto *pagina = rodape->Create<TppSystemVariable>(QStringLiteral("ppPagina"));
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(420, 4, 100, 16);
    ppNomeUsuario = rodape->Create<TppLabel>(QStringLiteral("ppNomeUsuario"));
    ppNomeUsuario->SetBounds(540, 4, 200, 16);
}

// ---------------------------------------------------------------- boleto batch

void TF_Titulo_Receber_Novo::b_BoletoClick(TObject *)
{
    // 1-2
    const int n = QuantidadeSelecionados();
    // Leaving here or at the question below needs no clean-up, because the controls are disabled
    // only after both.
    if (n < 1) {
        MessageDlg(QStringLiteral("Nenhum título foi selecionado."), mtWarning, mbOK);
        return;
    }
    // The same suffix makes each word of the question agree in number: one title gives "Confirma a
    // geração do boleto do Título selecionado?", three give "Confirma a geração dos boletos dos
    // Títulos selecionados?".
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    const QString pergunta = QStringLiteral("Confirma a geração do") + s + QStringLiteral(" boleto") + s +
                             QStringLiteral(" do") + s + QStringLiteral(" Título") + s + QStringLiteral(" selecionado") +
                             s + QStringLiteral("?");
    if (MessageDlg(pergunta, mtConfirmation, mbYes | mbNo) != mrYes)
        return;

    // 3
    TF_Titulo_Receber_Novo_Detalhe *d = F_Titulo_Receber_Novo_Detalhe;
    // Paired with the EnableControls inside limpa, which runs on both the normal and the error
    // path.
    Q_Titulo_Receber->DisableControls();
    // 7: always, also after an error; an error of the clean-up itself never
    // hides the one that ended the batch.
    const auto limpa = [this, d] {
        d->ImpressaoBoletoPelaTelaTituloReceber = false;
        // Declared before the reopen so that the controls come back even if Open throws, and only
        // after the new rows have been read.
        const auto libera = qScopeGuard([this] { Q_Titulo_Receber->EnableControls(); });
        Q_Titulo_Receber->Close();
        Q_Titulo_Receber->Open();
    };
    try {
        // Counted before anything is generated. The value is kept for the whole batch: it decides
        // whether new boletos are made, and it later configures the dialog used for reprints.
        BoletosNovos = QuantidadeSelecionadosSemBoleto();
        // Cleared for each batch, so that a choice made in an earlier one does not silently apply
        // to this one.
        d->vMostrouTelaImpressaoBoleto = false;
        d->vErroHomologacao = false;
        // 4
        if (BoletosNovos > 0) {
            d->ImpressaoBoletoPelaTelaTituloReceber = true;
            // Runs at the end of this block, before the reprints. They use the same global dialog
            // pointer, so a dialog left over from making new boletos must be freed and the pointer
            // reset first.
            const auto fim = qScopeGuard([d] {
                d->ImpressaoBoletoPelaTelaTituloReceber = false;
                if (F_Titulo_Receber_Novo_Detalhe_Boleto) {
                    TComponent::Free(F_Titulo_Receber_Novo_Detalhe_Boleto);
                    F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
                }
            });
            // The detail's show handler is called directly, without showing the form. Both flags
            // are set again right after it, so the button handler starts from a known state
            // whatever the show handler did to them.
            d->FormShow(this);
            d->vErroHomologacao = false;
            d->ImpressaoBoletoPelaTelaTituloReceber = true;
            d->btnNovoBoletoClick(d->btnNovoBoleto);
        }
        // 5
        ReimprimeBoletosGerados();
        // 6
        if (d->vErroHomologacao)
            ImprimeDivergenciaHomologacao();
    } catch (...) {
        // An exception from limpa is swallowed here. The throw after this inner block then
        // rethrows the batch's own exception, which is still the one being handled.
        try {
            limpa();
        } catch (...) {
        }
        throw;
    }
    // Outside the try on purpose: an error while reading the list again reaches the user, and the
    // clean-up is not run a second time.
    limpa();
}

// The marked titles that had a boleto when the list was read: printed or
// opened again with the batch's choice, or through the print dialog when
// the batch made no boleto.
void TF_Titulo_Receber_Novo::ReimprimeBoletosGerados()
{
    TF_Titulo_Receber_Novo_Detalhe *d = F_Titulo_Receber_Novo_Detalhe;
    TQuery *Q = Q_Titulo_Receber;
    // Moves the list's own cursor, with the controls already disabled by b_BoletoClick, whose
    // final reopen also resets the position.
    for (Q->First(); !Q->Eof(); Q->Next()) {
        d->ImpressaoBoletoPelaTelaTituloReceber = true;
        // Both fields are compared as text. Titles counted "0" were the business of the new-boleto
        // step and are skipped here.
        if (Q->FieldByName(u"CHECK")->AsString() != QLatin1String("1") ||
            Q->FieldByName(u"QTDE_BOLETOS")->AsString() == QLatin1String("0"))
            continue;
        const double chave = Q->FieldByName(u"CHAVE")->AsFloat();
        try {
            // Earlier reasons are removed first, so whatever is recorded below belongs to this
            // run, and a title that now succeeds is left with none. The delete is inside the try,
            // so its own failure is handled as this title's failure too.
            TQuery limpa(QStringLiteral("Q_LimpaInconsistencia"), QStringLiteral("Data_Base"));
            limpa.SQL().SetLines({QStringLiteral("DELETE /*PRG #4049*/ FROM KORVA_FIN.TITULO_RECEB_INCONSISTENCIA"),
                                  QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :chave")});
            limpa.ParamByName(u"chave").SetAsUntypedText(Q->FieldByName(u"CHAVE")->AsString());
            limpa.ExecSQL();
            // The checks form one chain, so a title gets a single reason: one that is both of
            // another type and already settled is recorded only for its type.
            if (Q->FieldByName(u"TIPO_COBRANCA")->AsString() != QLatin1String("CO")) {
                InsereInconsistencia(
                    chave, QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
            } else if (!Q->FieldByName(u"DATA_BAIXA")->IsNull()) {
                InsereInconsistencia(chave, QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            } else if (d->vMostrouTelaImpressaoBoleto) {
                // Taken once the print dialog has been shown in this batch. With three acceptable
                // titles and no new boletos, the first opens the dialog and the second and third
                // come here, following ImprimeVisualiza, where "V" asks to view. Refused titles do
                // not count: the dialog waits for the first accepted one.
                TF_eVixImpressaoBoleto *geracao = nullptr;
                CreateForm<TF_eVixImpressaoBoleto>(this, geracao);
                const auto libera = qScopeGuard([&geracao] { TComponent::Free(geracao); });
                geracao->ImpressaoBoletoPelaTelaTituloReceber = true;
                // Taken from the row and not from the company filter, so each reprint runs under
                // its title's own company.
                geracao->Empresa = Q->FieldByName(u"CODIGO_EMPRESA")->AsFloat();
                // A reprint that failed leaves the title without its copy:
                // that is the title's inconsistency.
                if (!geracao->ImprimeBoletoGerado(chave, ImprimeVisualiza == QLatin1String("V")))
                    InsereInconsistencia(chave, geracao->MotivoFalha.isEmpty()
                                                    ? QStringLiteral("Não foi possível imprimir o boleto gerado.")
                                                    : geracao->MotivoFalha);
            } else {
                CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, F_Titulo_Receber_Novo_Detalhe_Boleto);
                // The pointer is global, so it is reset as well as freed; b_BoletoClick tests it
                // for null in a later batch.
                const auto libera = qScopeGuard([] {
                    TComponent::Free(F_Titulo_Receber_Novo_Detalhe_Boleto);
                    F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
                });
                F_Titulo_Receber_Novo_Detalhe_Boleto->ImpressaoBoletoPelaTelaTituloReceber = true;
                // The dialog has to know its title and its mode before ShowModal, which returns
                // only when the user closes it.
                F_Titulo_Receber_Novo_Detalhe_Boleto->setSequencialTitulo(chave);
                F_Titulo_Receber_Novo_Detalhe_Boleto->HabilitaDesabilitaComponentes(BoletosNovos > 0);
                F_Titulo_Receber_Novo_Detalhe_Boleto->ShowModal();
                // Set whatever the user answered, as the modal result is not read. If the dialog
                // throws, the flag stays false and the next accepted title opens it again.
                d->vMostrouTelaImpressaoBoleto = true;
            }
        } catch (const EAbort &) {
            // a refusal already shown or recorded
        } catch (const Exception &e) {
            // Recording the message lets the loop go on to the next title. An error from this
            // insert itself is not caught here: it leaves the loop and reaches the clean-up in
            // b_BoletoClick.
            InsereInconsistencia(chave, e.Message());
        }
    }
}

// ---------------------------------------------------------------- export

void TF_Titulo_Receber_Novo::b_exportarClick(TObject *)
{
    if (!OpenDialog1->Execute())
        return;
    QString arquivo = OpenDialog1->FileName;
    if (arquivo.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), mtError, mbOK);
        return;
    }
    TQuery *Q = Q_Titulo_Receber;
    // Active is tested first, so IsEmpty is asked only of an open query.
    if (!Q->Active() || Q->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há dados para serem gerados !"), mtInformation, mbOK);
        return;
    }
    // The ending is compared without regard to case, so LISTA.CSV is kept. Any other ending is
    // extended, not replaced: lista.txt becomes lista.txt.csv.
    if (!arquivo.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".csv");

    // All rows are gathered in memory before the file is opened, so an error while reading the
    // titles leaves the target untouched.
    QStringList linhas;
    // These fifteen heads must keep the order in which the loop writes: the ten fields of the
    // array below, then value, settlement date, settled value, settlement type and charge kind.
    // Nothing checks the match, so a new column has to be added in both places.
    linhas << QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,"
                             "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança ");
    const char *antes[] = {"codigo_empresa",  "CHAVE",          "codigo_especie",           "numero_titulo",
                           "descricao_titulo", "codigo_cliente", "codigo_empenho",           "data_emissao",
                           "data_vencimento", "data_vencimento_original"};
    // Keeps the grid from following the cursor through every row; the guard restores it on the
    // error path too.
    Q->DisableControls();
    const auto libera = qScopeGuard([Q] { Q->EnableControls(); });
    for (Q->First(); !Q->Eof(); Q->Next()) {
        QString linha;
        for (const char *c : antes)
            linha += CampoCsv(Q->FieldByName(QString::fromLatin1(c))) + u',';
        linha += ValorCsv(Q->FieldByName(u"valor")) + u',';
        linha += CampoCsv(Q->FieldByName(u"data_baixa")) + u',';
        linha += ValorCsv(Q->FieldByName(u"valor_recebido")) + u',';
        linha += CampoCsv(Q->FieldByName(u"codigo_tipo_baixa")) + QStringLiteral(", ");
        linha += CampoCsv(Q->FieldByName(u"descricao_especie_cobranca"));
        linhas << linha;
    }
    // The user's former row is not restored: the list is left on its last title.
    Q->Last();

    // Written whole under a temporary name and put in place at the end, so
    // a failed export never leaves a half file under the chosen name.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // The result of each write is not tested here because QSaveFile remembers a write error and
    // then refuses the commit. Lines are encoded as Windows-1252 and end in CR LF.
    for (const QString &l : linhas)
        f.write(ToWindows1252(l) + "\r\n");
    // Until this succeeds, a file already under the chosen name keeps its old content.
    if (!f.commit())
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    MessageDlg(QStringLiteral("Arquivo gerado !"), mtInformation, mbOK);
}

// ---------------------------------------------------------------- listing

void TF_Titulo_Receber_Novo::B_PrintClick(TObject *Sender)
{
    // 1
    TF_EntryGrid2::B_PrintClick(Sender);
    // 2
    ppAbertos->Caption = Marca(CheckBox1, "Abertos");
    // The report object is reused between prints, so the captions are set on each call to match
    // the check boxes, user and company of that moment.
    ppLiquidados->Caption = Marca(CheckBox2, "Liquidados");
    ppVencidos->Caption = Marca(CheckBox3, "Vencidos");
    ppNomeUsuario->Caption = UsuarioBanco().trimmed();
    ppEmpresa->Caption = DBLookupComboBox1->Text();
    // 3
    if (Sender != B_Print)
        return;
    Q_Titulo_Receber->DisableControls();
    TF_Preview *preview = nullptr;
    // Captures preview by reference because the form is created only further down. The guard runs
    // after Execute returns or on an error, frees the form and only then lets the grid follow the
    // query again.
    const auto libera = qScopeGuard([&] {
        TComponent::Free(preview);
        Q_Titulo_Receber->EnableControls();
    });
    // With a grid sort in force the query is read again before printing; without one, the rows
    // already loaded are printed as they are.
    if (!OrdenacaoCxGrid.isEmpty()) {
        Q_Titulo_Receber->Close();
        Q_Titulo_Receber->Open();
    }
    CreateForm<TF_Preview>(Application, preview);
    preview->Execute(ppRelatorio);
}

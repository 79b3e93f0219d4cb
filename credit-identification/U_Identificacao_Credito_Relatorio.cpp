// The two printed reports of the undefined-credit list: the synthetic one,
// one line per credit, and the analytic one, which adds below each credit
// the titles, cheques and returns identified against it.

#include "credit-identification/U_Identificacao_Credito.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// The two masks differ in negative amounts: -1234.5 prints as (1,234.50) with this one and as
// -1,234.50 with the next, using the separators of the format settings. The credit lines and the
// report's summary take this one, the sub-reports and their totals the other.
const QString MascaraValor = QStringLiteral("#,0.00;(#,0.00)");
const QString MascaraLinha = QStringLiteral("#,0.00;-#,0.00");

// One printed column. Titulo is UTF-8 text for the heading and Campo the field name; Left and
// Width place heading and field alike. Valor marks an amount, which is masked and aligned to the
// right.
struct Coluna {
    const char *Titulo;
    const char *Campo;
    double Left, Width;
    bool Valor;
};

// Headings and fields of one line, placed side by side.
void Linha(TppBand *titulos, TppBand *detalhe, TReportPipeline *dados, std::initializer_list<Coluna> colunas,
           const QString &mascara, double topo = 2)
{
    // With a null titulos just the fields are created, for a caller that has placed the headings
    // itself. topo moves the headings alone; the fields stay at 1 in their own band.
    for (const Coluna &c : colunas) {
        if (titulos) {
            auto *t = titulos->Create<TppLabel>();
            t->Caption = QString::fromUtf8(c.Titulo);
            t->SetBounds(c.Left, topo, c.Width, 14);
            t->Font.setBold(true);
        }
        auto *d = detalhe->Create<TppDBText>(QString::fromLatin1(c.Campo));
        d->DataSet = dados;
        d->DataField = QString::fromLatin1(c.Campo);
        d->SetBounds(c.Left, 1, c.Width, 14);
        if (c.Valor) {
            d->Mask = mascara;
            d->Alignment = taRightJustify;
        } else if (QByteArray(c.Campo).startsWith("DATA")) {
            // Dates are recognised by the field name starting with DATA, such as
            // DATA_IDENTIFICACAO. A date column under another name would print without this mask.
            d->Mask = QStringLiteral("dd/mm/yyyy");
        }
    }
}

// The sum of an amount column over every row of the dataset.
Currency Soma(TDataSet *d, const char *campo)
{
    // Starts at zero, so an empty dataset gives 0. Each call walks all the rows again, and the
    // labels call it while printing.
    Currency total;
    for (int r = 0; r < d->RecordCount(); ++r) {
        TDataSet::TRowScope linha(d, r);
        total += d->FieldByName(QString::fromLatin1(campo))->AsCurrency();
    }
    return total;
}

// A "Total:" line of a sub-report: each label shows its column's sum.
void Totais(TppBand *rodape, TDataSet *d, std::initializer_list<std::pair<const char *, double>> campos)
{
    auto *rotulo = rodape->Create<TppLabel>();
    rotulo->Caption = QStringLiteral("Total:");
    rotulo->SetBounds(300, 1, 60, 14);
    rotulo->Font.setBold(true);
    for (const auto &c : campos) {
        auto *l = rodape->Create<TppLabel>(QStringLiteral("Total_") + QString::fromLatin1(c.first));
        l->SetBounds(c.second, 1, 70, 14);
        l->Alignment = taRightJustify;
        const QString campo = QString::fromLatin1(c.first);
        // The sum is taken while printing because the sub-report's query is reopened for each
        // credit; when the label is created there are no rows to add. The dataset pointer and a
        // copy of the field name are captured, as the loop variable is gone by then.
        l->OnPrint = [d, campo](TQRCustomLabel *, QString &v) {
            v = FormatCurr(MascaraLinha, Soma(d, campo.toLatin1().constData()));
        };
    }
}

} // namespace

// Creates the three queries before the reports, because CriaRelatorio builds pipelines and
// sub-reports on them. They get just their text here; the analytic report opens them while
// printing, once per credit.
void TF_Identificacao_Credito::CriaRelatorios()
{
    Q_Rel_Titulo = new TQuery(QStringLiteral("Q_Rel_Titulo"), QStringLiteral("Data_Base"));
    // Lists the receipts of the credit's bank movement that are linked as identified. EXISTS,
    // unlike a join, keeps one row per receipt, so the totals cannot count an amount twice.
    // COALESCE keeps a missing part from emptying the sum: additions of 5.00 and null give 5.00.
    // The left joins keep a receipt whose species or customer is not found.
    Q_Rel_Titulo->SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, E.CODIGO_ESPECIE,\n"
        "       C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,\n"
        "       R.USUARIO || ' - ' || TO_CHAR(R.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') AS USUARIO_CRIACAO,\n"
        "       R.VALOR AS VALOR_BRUTO, COALESCE(R.ACRESCIMO1, 0) + COALESCE(R.ACRESCIMO2, 0) AS ACRESCIMO,\n"
        "       COALESCE(R.DESCONTO1, 0) + COALESCE(R.DESCONTO2, 0) AS DESCONTO, R.VALOR_LIQUIDO\n"
        "  FROM KORVA_FIN.RECEBIMENTO_TITULO R\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        " WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:SEQUENCIAL_MOVIMENTO_BANCARIO AS NUMERIC)\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO CI WHERE CI.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO)\n"
        " ORDER BY R.ID_RECEBIMENTO_TITULO"));
    Q_Rel_Cheque = new TQuery(QStringLiteral("Q_Rel_Cheque"), QStringLiteral("Data_Base"));
    // Returns the customer, user and amount columns under the same names as the title query,
    // because one layout prints both. That is why the user column is present even though it is
    // null.
    Q_Rel_Cheque->SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ SELECT P.SEQUENCIAL_CHEQUE_PRE, P.NUMERO_CHEQUE, E.CODIGO_ESPECIE,\n"
        "       C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,\n"
        // A cheque movement keeps no creating user here.
        "       CAST(NULL AS VARCHAR) AS USUARIO_CRIACAO,\n"
        "       M.VALOR AS VALOR_BRUTO, COALESCE(M.ACRESCIMO1, 0) + COALESCE(M.ACRESCIMO2, 0) AS ACRESCIMO,\n"
        "       COALESCE(M.DESCONTO1, 0) + COALESCE(M.DESCONTO2, 0) AS DESCONTO, M.VALOR_LIQUIDO\n"
        "  FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE M\n"
        "  JOIN KORVA_FIN.CHEQUE_PRE P ON P.SEQUENCIAL_CHEQUE_PRE = M.SEQUENCIAL_CHEQUE_PRE\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
        " WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:SEQUENCIAL_MOVIMENTO_BANCARIO AS NUMERIC)\n"
        " ORDER BY M.ID_MOVIMENTO_CHEQUE_PRE"));
    Q_Rel_Devolucao = new TQuery(QStringLiteral("Q_Rel_Devolucao"), QStringLiteral("Data_Base"));
    // Filtered by the credit's id and not by its bank movement, since a return has a bank movement
    // of its own. Date, document, amount and account below are those of the return.
    Q_Rel_Devolucao->SQL().SetText(QStringLiteral(
        "/*PRG # 6359*/ SELECT M.DATA, M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, H.DESCRICAO AS DESCRICAO_HISTORICO,\n"
        "       EM.DESCRICAO AS DESCRICAO_EMPENHO, M.VALOR, CC.NUMERO_CONTA\n"
        "  FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO D\n"
        "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = D.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO_BANCARIO\n"
        "  LEFT JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = M.CODIGO_EMPENHO\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE D.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)\n"
        " ORDER BY M.DATA, M.CODIGO_ESPECIE_MOVIMENTO"));
    ppReport1 = CriaRelatorio(QStringLiteral("ppReport1"), QStringLiteral("Identificação de Créditos - Analítico"), true);
    ppReport2 = CriaRelatorio(QStringLiteral("ppReport2"), QStringLiteral("Identificação de Créditos - Sintético"), false);
}

// Builds either report on the credit list's query; Analitico adds the group with repeated headings
// and the three sub-reports. Here just the layout is made: amounts, labels and logo are filled by
// the handlers at printing. Those handlers hold this form's pointer, so the form must live as long
// as the report is printed.
TppReport *TF_Identificacao_Credito::CriaRelatorio(const QString &Nome, const QString &Titulo, bool Analitico)
{
    auto *r = new TppReport;
    r->Name = Nome;
    r->Page.Orientation = poLandscape;
    r->ShowPrintDialog = false;
    TReportPipeline *dados = r->PipelineFor(Q_Identificao_Credito);
    r->SetDataPipeline(dados);

    TppBand *cab = r->HeaderBand(110);
    auto *logo = cab->Create<TppImage>(QStringLiteral("ppImageLogo"));
    logo->SetBounds(0, 0, 140, 40);
    logo->Stretch = true;
    auto *titulo = cab->Create<TppLabel>(QStringLiteral("ppLabelTitulo"));
    titulo->Caption = Titulo;
    titulo->Font.setPointSize(13);
    titulo->Font.setBold(true);
    titulo->SetBounds(160, 4, 500, 22);
    struct Rotulo {
        const char *Texto;
        std::function<QString()> Valor;
    };
    // Each value is a function so that the heading shows what the form's controls hold when the
    // report is printed, not when it was built. The company name stays blank while Q_Empresa is
    // closed.
    const Rotulo rotulos[] = {
        {"Empresa", [this] { return Q_Empresa->Active() ? Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString() : QString(); }},
        {"Conta", [this] { return Edit2->Text() + QStringLiteral(" - ") + Label14->Caption(); }},
        {"Banco", [this] { return Label3->Caption() + QStringLiteral(" - ") + Label11->Caption(); }},
        {"Agência", [this] { return Label4->Caption() + QStringLiteral(" - ") + Label12->Caption(); }},
        {"Periodo", [this] {
             return FormatDateTime(QStringLiteral("dd/mm/yyyy"), AdrockDateTimeEdit1->Date()) + QStringLiteral(" à ") +
                    FormatDateTime(QStringLiteral("dd/mm/yyyy"), AdrockDateTimeEdit2->Date());
         }},
    };
    // The five labels start at 30 and step by 15, so top ends at 105. The synthetic report puts
    // its column headings at 107 and makes the header 125 high from that value; a further label
    // moves both along.
    double top = 30;
    for (const Rotulo &ro : rotulos) {
        auto *l = cab->Create<TppLabel>();
        l->Caption = QString::fromUtf8(ro.Texto) + QStringLiteral(":");
        l->SetBounds(160, top, 70, 14);
        auto *v = cab->Create<TppLabel>(QStringLiteral("ppLabel") + QString::fromUtf8(ro.Texto));
        v->SetBounds(235, top, 500, 14);
        // Copied because the handler runs after this method has returned, when the local array
        // that ro refers to no longer exists.
        auto valor = ro.Valor;
        v->OnPrint = [valor](TQRCustomLabel *, QString &t) { t = valor(); };
        top += 15;
    }

    // Both reports use this one list. The left positions of Valor and Pendente, 450 and 725,
    // appear again in the summary band, so moving either column means changing them there too.
    const std::initializer_list<Coluna> colunas = {
        {"Origem", "DESCRICAO_ORIGEM", 0, 70, false},        {"Conta", "NUMERO_CONTA", 75, 60, false},
        {"Data", "DATA", 140, 65, false},                    {"Histórico", "DESCRICAO_HISTORICO", 210, 150, false},
        {"Documento", "DOCUMENTO", 365, 80, false},          {"Valor", "VALOR", 450, 80, true},
        {"Data Identificação", "DATA_IDENTIFICACAO", 540, 95, false}, {"Situação", "SITUACAO", 640, 80, false},
        {"Pendente", "VL_PENDENTE", 725, 80, true},
    };
    TppBand *titulos = nullptr;
    if (Analitico) {
        // The headings repeat for each credit.
        TppGroup *g = r->AddGroup(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), false, 18);
        // The group's band carries the headings, so they stand again above each credit after the
        // previous one's sub-reports.
        titulos = g;
    } else {
        titulos = cab;
        // The header grows to hold the row of headings created below: at a top of 105 they run
        // from 107 to 121, inside a height of 125.
        cab->Height = top + 20;
    }
    TppBand *det = r->DetailBand(16);
    if (!Analitico) {
        // The headings go at the foot of the page header.
        for (const Coluna &c : colunas) {
            auto *t = cab->Create<TppLabel>();
            t->Caption = QString::fromUtf8(c.Titulo);
            t->SetBounds(c.Left, top + 2, c.Width, 14);
            t->Font.setBold(true);
        }
        // No title band is passed, because the headings were just placed in the page header.
        Linha(nullptr, det, dados, colunas, MascaraValor);
    } else {
        Linha(titulos, det, dados, colunas, MascaraValor);
        TQuery *Q = Q_Identificao_Credito;
        // Parametro does double duty: it names the field read from the current credit and the
        // parameter of the sub-report's query. Titles and cheques hang on the bank movement,
        // returns on the credit's id.
        struct Sub {
            TQuery *Consulta;
            const char *Titulo;
            const char *Parametro;
        };
        const Sub subs[] = {{Q_Rel_Titulo, "Títulos", "SEQUENCIAL_MOVIMENTO_BANCARIO"},
                            {Q_Rel_Cheque, "Cheques", "SEQUENCIAL_MOVIMENTO_BANCARIO"},
                            {Q_Rel_Devolucao, "Devoluções Créditos", "ID_CREDITO_INDEFINIDO"}};
        for (const Sub &s : subs) {
            TQuery *consulta = s.Consulta;
            TReportPipeline *p = r->PipelineFor(consulta);
            TppSubReport *sub = r->AddSubReport(p, 15);
            const QString parametro = QString::fromLatin1(s.Parametro);
            // Runs for each credit printed. The query is closed, given the current credit's key
            // and opened again; without that it would still hold the lines of the credit before.
            sub->OnNeedData = [consulta, Q, parametro](TQRSubDetail *) {
                consulta->Close();
                TField *f = Q->FieldByName(parametro);
                // A null key is bound as null, and as an equality with null matches nothing, the
                // sub-report then has no rows.
                consulta->ParamByName(parametro).SetValue(f->IsNull() ? QVariant() : f->Value());
                consulta->Open();
            };
            const bool devolucao = consulta == Q_Rel_Devolucao;
            // Its title and headings, and its totals; a credit without such
            // lines prints none of them.
            sub->HeaderBand = r->CreateBand(rbGroupFooter, 32);
            auto *nome = sub->HeaderBand->Create<TppLabel>(QStringLiteral("ppLabelSub") + QString::fromLatin1(s.Parametro));
            nome->Caption = QString::fromUtf8(s.Titulo);
            nome->Font.setBold(true);
            nome->SetBounds(20, 1, 200, 14);
            sub->FooterBand = r->CreateBand(rbGroupFooter, 16);
            if (!devolucao) {
                // Titles and cheques share this layout and differ in the first two fields. The
                // headings start at 16, below the sub-report's title, and end at 30 within the
                // band's 32.
                Linha(sub->HeaderBand, sub, p,
                      {{"Chave", consulta == Q_Rel_Titulo ? "SEQUENCIAL_TITULO_RECEBER" : "SEQUENCIAL_CHEQUE_PRE", 20, 60, false},
                       {"Título", consulta == Q_Rel_Titulo ? "NUMERO_TITULO" : "NUMERO_CHEQUE", 85, 70, false},
                       {"Esp.", "CODIGO_ESPECIE", 160, 35, false},
                       {"Cliente", "RAZAO_SOCIAL_CLIENTE", 200, 170, false},
                       {"Usuário Criação", "USUARIO_CRIACAO", 375, 130, false},
                       {"Valor Bruto", "VALOR_BRUTO", 510, 70, true},
                       {"Acrésc.", "ACRESCIMO", 585, 60, true},
                       {"Desc.", "DESCONTO", 650, 60, true},
                       {"Valor Líquido", "VALOR_LIQUIDO", 715, 75, true}},
                      MascaraLinha, 16);
                // The positions repeat the left edges of the amount columns above, so that each
                // sum stands under its column.
                Totais(sub->FooterBand, consulta, {{"VALOR_BRUTO", 510}, {"ACRESCIMO", 585}, {"DESCONTO", 650},
                                                   {"VALOR_LIQUIDO", 715}});
            } else {
                // A return has no gross, additions or discounts, so it has columns of its own and
                // a single total, at 435 under Valor.
                Linha(sub->HeaderBand, sub, p,
                      {{"Data", "DATA", 20, 65, false}, {"Espécie", "CODIGO_ESPECIE_MOVIMENTO", 90, 50, false},
                       {"Documento", "DOCUMENTO", 145, 80, false}, {"Histórico", "DESCRICAO_HISTORICO", 230, 200, false},
                       {"Valor", "VALOR", 435, 75, true}, {"Conta", "NUMERO_CONTA", 515, 70, false}},
                      MascaraLinha, 16);
                Totais(sub->FooterBand, consulta, {{"VALOR", 435}});
            }
        }
    }

    TppBand *sumario = r->SummaryBand(20);
    auto *total = sumario->Create<TppLabel>();
    total->Caption = QStringLiteral("Total");
    total->Font.setBold(true);
    total->SetBounds(365, 2, 80, 14);
    // The field names are literals, so the handler below can keep the bare pointer after the list
    // of pairs is gone.
    for (const auto &c : {std::pair{"VALOR", 450.0}, std::pair{"VL_PENDENTE", 725.0}}) {
        auto *l = sumario->Create<TppLabel>(QStringLiteral("ppTotal_") + QString::fromLatin1(c.first));
        l->SetBounds(c.second, 2, 80, 14);
        l->Alignment = taRightJustify;
        const char *campo = c.first;
        // Adds all the rows of the credit list at printing time, with the mask of the column above
        // it.
        l->OnPrint = [this, campo](TQRCustomLabel *, QString &v) {
            v = FormatCurr(MascaraValor, Soma(Q_Identificao_Credito, campo));
        };
    }

    TppBand *rodape = r->FooterBand(20);
    auto *usuario = rodape->Create<TppLabel>(QStringLiteral("ppLabelUsuario"));
    usuario->SetBounds(0, 2, 300, 14);
    usuario->OnPrint = [](TQRCustomLabel *, QString &v) { v = QStringLiteral("Usuário: ") + UsuarioBanco(); };
    auto *pagina = rodape->Create<TppSystemVariable>();
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(700, 2, 100, 14);

    // The company logo once per report; a company without one prints without it.
    r->BeforePrint = [logo, carregado = false](TCustomReport *, bool &) mutable {
        // The flag lives in the handler itself, so it keeps its value from one printing of this
        // report to the next.
        if (carregado)
            return;
        // Set before the attempt, so a logo that failed to load is not tried again at each
        // printing.
        carregado = true;
        try {
            logo->Picture = LogotipoEmpresa();
        } catch (const Exception &) {
        }
    };
    // The caller receives the new report and keeps it in ppReport1 or ppReport2.
    return r;
}

// The prints of the payable list: the payment receipt of the selected
// titles, the printed list and the cheque request. Part of unit
// U_Titulo_Pagar; kept apart because it needs the report engine.

#include "payables/U_Titulo_Pagar.h"

#include "forms-base/U_Preview.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/RelatorioPagar.h"
#include "payables/U_Relatorio_Solicitacao_Cheque.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/report/PageReport.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace {

// Freezes the list's controls while a routine walks it; they follow the
// list again however the routine ends.
struct ControlesCongelados {
    TDataSet *d;
    // Only the data-aware controls stop following the dataset; the cursor itself still moves, so a
    // routine that walks the list has to put the row back on its own.
    explicit ControlesCongelados(TDataSet *ds) : d(ds) { d->DisableControls(); }
    ~ControlesCongelados() { d->EnableControls(); }
};

// Gives the header text of one filter box: ticked with the caption Vencidos it returns "[X]
// Vencidos", unticked "[ ] Vencidos".
QString Marca(TCheckBox *Caixa)
{
    return (Caixa->Checked() ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + Caixa->Caption();
}

using relatoriopagar::Previa;
using relatoriopagar::Rotulo;

} // namespace

// ---------------------------------------------------------------- receipt

void TF_Titulo_Pagar::B_ReciboClick(TObject *Sender)
{
    // Loads the selected keys into list 0, opens the data the configured layout needs, then
    // previews or prints. An empty or closed list ends in Abort, without a message.
    TQuery *Q = Q_TituloPagar;
    if (!Q->Active() || Q->IsEmpty())
        Abort();
    TBookmarkList &selecionadas = DBGrid1->SelectedRows();
    // The cursor row must itself be selected, because the company, the proposed date and the title
    // number in the refusal are all read from that row further down.
    if (selecionadas.Count() == 0 || !selecionadas.CurrentRowSelected())
        Recusa(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), mtInformation, DBGrid1);

    // Key list 0 holds the selected titles; the list comes back to its row.
    LimpaClausulaIn(0);
    {
        // GotoBookmark moves the real cursor, so the user's row is saved first and restored inside
        // the block; otherwise the reads below would use the last selected title.
        const TBookmark atual = Q->GetBookmark();
        ControlesCongelados congelados(Q);
        for (int i = 0; i < selecionadas.Count(); ++i) {
            Q->GotoBookmark(selecionadas.Items(i));
            AdicionaClausulaIn(0, Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat());
        }
        Q->GotoBookmark(atual);
    }

    TF_Titulo_Pagar_DataPagamento *D = F_Titulo_Pagar_DataPagamento;
    const QString empresa = Q->FieldByName("CODIGO_EMPRESA")->AsString();
    // Both queries are closed first so that they open again with the company of the current row
    // rather than keep the rows of an earlier receipt.
    for (TQuery *e : {D->Q_Empresa_Report, D->Q_Firma}) {
        e->Close();
        e->ParamByName("CODIGO_EMPRESA").SetAsUntypedText(empresa);
        e->Open();
    }

    const QString layout = LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString().trimmed();
    TppReport *relatorio = D->RelatorioDoLayout(layout);
    // The ppReport4 layout has its own query and skips both the date dialog and the check for a
    // paid amount.
    if (relatorio == D->ppReport4) {
        D->Q_Recibo_layoutA->Close();
        D->Q_Recibo_layoutA->Open();
    } else {
        if (TF_Titulo_Pagar_DataPagamento::PedeData(layout)) {
            // The latest paying settlement of the current title.
            TQuery ultima(QStringLiteral("Q_UltimoPagamento"), QStringLiteral("Data_Base"));
            // Direct payments and payments made through an invoice are pooled before MAX: dates of
            // 3 and 10 March give 10 March. An aggregate without GROUP BY returns one row even
            // when nothing matches, hence the IsNull test below instead of IsEmpty.
            ultima.SQL().SetText(QStringLiteral(
                "/*PRG #4044*/ SELECT MAX(X.DATA) AS DATA FROM (\n"
                "SELECT P.DATA FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
                "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
                " WHERE P.SEQUENCIAL_TITULO_PAGAR = CAST(:SEQUENCIAL_TITULO_PAGAR AS NUMERIC)\n"
                "   AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')\n"
                "UNION ALL\n"
                "SELECT F.DATA FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
                "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
                " WHERE F.SEQUENCIAL_TITULO_PAGAR = CAST(:SEQUENCIAL_TITULO_PAGAR AS NUMERIC)\n"
                "   AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')) X"));
            ultima.ParamByName("SEQUENCIAL_TITULO_PAGAR")
                .SetAsUntypedText(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString());
            ultima.Open();
            if (ultima.FieldByName("DATA")->IsNull())
                Recusa(QStringLiteral("Não existe Pagamento nesta data!"), mtWarning);
            // The time of day is dropped and the date is only proposed; the user may change it in
            // the dialog, and leaving with anything but mrOk prints nothing.
            D->data_pagamento->SetDate(ultima.FieldByName("DATA")->AsDateTime().DateOnly());
            if (D->ShowModal() != mrOk)
                return;
        }
        D->Q_Recibo->Close();
        // Uses the same PedeData test that opened the dialog, so 1 is sent only together with a
        // date the user has confirmed.
        D->Q_Recibo->ParamByName("SOMENTE_PAGOS_NA_DATA")
            .SetAsInteger(TF_Titulo_Pagar_DataPagamento::PedeData(layout) ? 1 : 0);
        D->Q_Recibo->Open();
        D->AbrePagamento();
        // A zero or negative paid amount refuses the receipt. The check needs AbrePagamento to
        // have run just before it.
        if (D->Q_Pagamento->FieldByName("VALOR_PAGO")->AsCurrency() <= Currency())
            Recusa(QStringLiteral("Não existe pagamento para o título ") +
                       Q->FieldByName("NUMERO_TITULO")->AsString() + QStringLiteral("!"),
                   mtWarning);
    }

    // B_Recibo shows the receipt on screen; any other sender wired to this handler goes to the
    // printer. The device is set on every click because the report object outlives the click.
    relatorio->DeviceType = Sender == B_Recibo ? dtScreen : dtPrinter;
    relatorio->ShowPrintDialog = true;
    Previa(relatorio);
}

// ---------------------------------------------------------------- list print

void TF_Titulo_Pagar::CriaRelatorio()
{
    // Builds the list report in code. It has to run before B_PrintClick, which writes into the
    // labels created here.
    ppRelatorio = new TppReport;
    TppReport *r = ppRelatorio;
    r->Name = QStringLiteral("ppRelatorio");
    r->Page.LeftMarginMm = r->Page.RightMarginMm = r->Page.TopMarginMm = r->Page.BottomMarginMm = 6.35;
    r->Font = ReportFontPt(QStringLiteral("Arial"), 8);
    TReportPipeline *dados = r->PipelineFor(Q_TituloPagar);
    r->SetDataPipeline(dados);
    r->BeforePrint = [this](TCustomReport *, bool &) { ppRelatorioBeforePrint(this); };
    // Read after the margins are set; the horizontal rule and the position of the user label are
    // derived from it.
    const double largura = r->BandWidth();

    TppBand *cab = r->HeaderBand(96);
    ppImageLogo = cab->Create<TppImage>(QStringLiteral("ppImageLogo"));
    ppImageLogo->SetBounds(0, 0, 120, 40);
    ppImageLogo->Stretch = true;
    Rotulo(cab, 200, 4, 400, QStringLiteral("Listagem de Títulos a Pagar"), 14, true);
    // The four filter labels start empty and get their text in B_PrintClick, whereas the company
    // label below reads the combo box at the moment it prints.
    ppCheckAbertos = Rotulo(cab, 200, 34, 90, QString());
    ppCheckLiquidados = Rotulo(cab, 295, 34, 100, QString());
    ppCheckVencidos = Rotulo(cab, 400, 34, 90, QString());
    ppCheckPagFor = Rotulo(cab, 495, 34, 90, QString());
    Rotulo(cab, 200, 52, 60, QStringLiteral("Empresa:"), 8, true);
    Rotulo(cab, 262, 52, 400, QString())->OnPrint = [this](TQRCustomLabel *, QString &t) { t = Combo_Empresa->Text(); };

    TppBand *det = r->DetailBand(15);
    TppBand *sumario = r->SummaryBand(22);
    Rotulo(sumario, 390, 4, 58, QStringLiteral("Total"), 8, true);
    // Each entry holds heading, field, left and width, then a flag that is true for the money
    // columns. Columns sit 2 units apart: the first ends at 0 + 28 = 28 and the next starts at 30.
    // A changed width therefore shifts every column to its right.
    relatoriopagar::Colunas(cab, 78, det, dados, Q_TituloPagar,
                            {{"Emp.", "CODIGO_EMPRESA", 0, 28, false},
                             {"Chave", "SEQUENCIAL_TITULO_PAGAR", 30, 45, false},
                             {"Esp.", "CODIGO_ESPECIE", 77, 30, false},
                             {"Número", "NUMERO_TITULO", 109, 70, false},
                             {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 181, 150, false},
                             {"Emissão", "DATA_EMISSAO", 333, 55, false},
                             {"Vencimento", "DATA_VENCIMENTO", 390, 58, false},
                             {"Vr. Original", "VALOR", 450, 72, true},
                             {"Vr. Aberto", "VALOR_ABERTO", 524, 72, true},
                             {"Vr. Atualizado", "VALOR_ATUALIZADO", 598, 74, true},
                             {"Vr.Pago", "VALOR_PAGO", 674, 70, true}});
    // The four totals, each summed exactly over the rows.
    struct Total {
        const char *Campo;
        double Left, Width;
    };
    // Left and width repeat those of the four money columns above, so both tables must change
    // together to keep each total under its column.
    const Total totais[] = {
        {"VALOR", 450, 72}, {"VALOR_ABERTO", 524, 72}, {"VALOR_ATUALIZADO", 598, 74}, {"VALOR_PAGO", 674, 70}};
    for (const Total &t : totais) {
        const QString campo = QString::fromLatin1(t.Campo);
        auto *total = Rotulo(sumario, t.Left, 4, t.Width, QString(), 8, true);
        total->Name = QStringLiteral("Total_") + campo;
        total->Alignment = taRightJustify;
        // The field name is captured by value because the handler runs while printing, long after
        // this function's local table is gone.
        total->OnPrint = [this, campo](TQRCustomLabel *, QString &s) { s = relatoriopagar::Total(Q_TituloPagar, campo); };
    }
    auto *linha = cab->Create<TppShape>();
    linha->Shape = qrsHorLine;
    linha->SetBounds(0, 93, largura, 2);

    TppBand *rodape = r->FooterBand(30);
    Rotulo(rodape, 0, 8, 200, QStringLiteral("KORVA - Sistemas Corporativos"));
    Rotulo(rodape, 210, 8, 200, QString())->OnPrint = [r](TQRCustomLabel *, QString &t) {
        Q_UNUSED(r);
        // The time is taken when the footer prints, not when the report object was built.
        t = QStringLiteral("Emissão: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Now());
    };
    auto *pagina = rodape->Create<TppSystemVariable>(QStringLiteral("ppSystemVariablePagina"));
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(420, 8, 80, 14);
    // Starting 220 before the band's right edge with a width of 220, the right-justified name ends
    // exactly at that edge.
    ppLabelUsuario = Rotulo(rodape, largura - 220, 8, 220, QString());
    ppLabelUsuario->Alignment = taRightJustify;
}

void TF_Titulo_Pagar::ppRelatorioBeforePrint(TObject *)
{
    // Tag serves as a loaded mark: 0 fetches the logo and turns to 1, so later prints reuse the
    // picture. The user name below is refreshed on every print.
    if (ppImageLogo->Enabled && ppImageLogo->Tag == 0) {
        ppImageLogo->Picture = LogotipoEmpresa();
        ppImageLogo->Tag = 1;
    }
    ppLabelUsuario->Caption = QStringLiteral("Usuário: ") + UsuarioBanco();
}

void TF_Titulo_Pagar::B_PrintClick(TObject *Sender)
{
    // The captions are refreshed before the sender is checked, so a call from any control other
    // than B_Print only updates the labels and prints nothing.
    ppCheckAbertos->Caption = Marca(CheckBox1);
    ppCheckLiquidados->Caption = Marca(CheckBox2);
    ppCheckVencidos->Caption = Marca(CheckBox3);
    ppCheckPagFor->Caption = Marca(CheckBox4);
    if (Sender != B_Print)
        return;
    TQuery *Q = Q_TituloPagar;
    const bool aberta = Q->Active() && !Q->IsEmpty();
    const TBookmark atual = aberta ? Q->GetBookmark() : TBookmark();
    // Declared before volta and therefore destroyed after it: the cursor returns to the user's row
    // while the controls are still frozen.
    ControlesCongelados congelados(Q);
    // The report walked the list: it comes back to the user's row.
    struct Volta {
        TQuery *q;
        bool aberta;
        TBookmark atual;
        ~Volta()
        {
            // The bookmark is tried only if there were rows at the start, the query is still open
            // and the row can still be found.
            if (aberta && q->Active() && q->BookmarkValid(atual))
                q->GotoBookmark(atual);
        }
    } volta{Q, aberta, atual};
    ppRelatorio->DeviceType = dtScreen;
    Previa(ppRelatorio);
}

// ---------------------------------------------------------------- cheque request

void TF_Titulo_Pagar::b_solicitacaoClick(TObject *)
{
    // Collects the selected keys, prints the request and only then marks the titles. The printer
    // dialog comes first, so cancelling it leaves both the list and the database untouched.
    TQuery *Q = Q_TituloPagar;
    if (!Q->Active() || Q->IsEmpty())
        Abort();
    TPrintDialog dialogo(nullptr);
    if (!dialogo.Execute())
        return;

    QList<double> chaves;
    {
        ControlesCongelados congelados(Q);
        TBookmarkList &selecionadas = DBGrid1->SelectedRows();
        // Walks the whole list and tests each row, so the keys are gathered in list order. Unlike
        // the receipt, this leaves the cursor on the first row.
        for (Q->First(); !Q->Eof(); Q->Next())
            if (selecionadas.CurrentRowSelected())
                chaves << Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
        Q->First();
    }
    if (chaves.isEmpty())
        return;

    // The keys reach both statements bound, through the session's own list.
    LimpaClausulaIn(0);
    // List 0 is shared with the receipt, so it is emptied before being filled. It must stay
    // unchanged until the UPDATE below has read it.
    for (double chave : chaves)
        AdicionaClausulaIn(0, chave);
    {
        // The inner block destroys the report form before the update starts; an exception while
        // opening or printing skips the marking altogether.
        TF_Relatorio_Solicitacao_Cheque relatorio(nullptr);
        relatorio.Q_Relatorio->Open();
        relatorio.PrinterName = dialogo.PrinterName;
        relatorio.OutputFile = ArquivoSolicitacaoCheque;
        relatorio.Print();
    }

    // Only a request that printed marks its titles.
    TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
    TQuery marca(QStringLiteral("Q_MarcaPedidoCheque"), QStringLiteral("Data_Base"));
    // Marks exactly the keys put in list 0: with 12 and 15 selected, those two titles get
    // PEDIDO_CHEQUE = 1. A title already marked simply keeps its 1.
    marca.SQL().SetText(QStringLiteral(
        "/*PRG #4043*/ UPDATE KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1\n"
        " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)"));
    marca.ExecSQL();
    unidade.Commit();
}

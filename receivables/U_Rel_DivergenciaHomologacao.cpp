/*
 * Prints the recorded differences between old and new boleto settings, one detail row per changed
 * field, through the shared preview window. The constructor prepares the query text and builds the
 * whole layout once; Pr_ImprimeDivergenciaHomologacao can then run repeatedly, reopening the query
 * for each run. The layout binds to the query by column alias, so the aliases in the SELECT and
 * the names used in CriaRelatorio have to change together.
 */
#include "receivables/U_Rel_DivergenciaHomologacao.h"

#include "forms-base/U_Preview.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"

TF_Rel_DivergenciaHomologacao *F_Rel_DivergenciaHomologacao = nullptr;

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Rel_DivergenciaHomologacao"));
    // The joins are inner ones, so a divergence whose title, account, branch or bank row is
    // missing does not appear in the report. LPAD fills the company code to two digits: code 7
    // shows as (07), followed directly by the name.
    Q_DivergenciaHomologacaoBoleto =
        std::make_unique<TQuery>(QStringLiteral("Q_DivergenciaHomologacaoBoleto"), QStringLiteral("Data_Base"));
    // Row-level security keeps the session to its own divergences.
    Q_DivergenciaHomologacaoBoleto->SQL().SetLines({
        QStringLiteral("SELECT CONCAT(E.ID_ESPECIE_COBRANCA, ' - ', E.DESCRICAO) ESPECIE,"),
        QStringLiteral("       CONCAT('(', LPAD(EMP.CODIGO_EMPRESA::text, 2, '0'), ')', EMP.RAZAO_SOCIAL) EMPRESA,"),
        QStringLiteral("       CONCAT(B.CODIGO_BANCO, ' - ', B.NOME) BANCO,"),
        QStringLiteral("       CONCAT(A.CODIGO_AGENCIA, ' - ', A.NOME) AGENCIA,"),
        QStringLiteral("       CONCAT(CC.NUMERO_CONTA, '-', CC.DIGITO, ' - ', CC.NOME) CONTA_CORRENTE,"),
        QStringLiteral("       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO"),
        QStringLiteral("  FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D"),
        QStringLiteral("  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral(" ORDER BY D.CAMPO_ALTERADO"),
    });
    // Has to follow the creation of the query, because the report takes its pipeline from it.
    CriaRelatorio();
}

TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao()
{
    // The global is cleared only while it still points at this instance, so a newer form that took
    // it over keeps its pointer.
    if (F_Rel_DivergenciaHomologacao == this)
        F_Rel_DivergenciaHomologacao = nullptr;
}

void TF_Rel_DivergenciaHomologacao::CriaRelatorio()
{
    // The report is declared after the query in the class, so it is destroyed first, while the
    // query behind its pipeline still exists.
    ppR_DivergenciaHomologacao = std::make_unique<TppReport>();
    TppReport *r = ppR_DivergenciaHomologacao.get();
    r->Name = QStringLiteral("ppR_DivergenciaHomologacao");
    r->Page.PaperSize = Letter;
    TReportPipeline *dados = r->PipelineFor(Q_DivergenciaHomologacaoBoleto.get());
    r->SetDataPipeline(dados);

    TppBand *cabecalho = r->HeaderBand(190);
    auto *logo = cabecalho->Create<TppImage>(QStringLiteral("ppImageLogo"));
    logo->SetBounds(0, 0, 150, 40);
    logo->Stretch = true;
    ppL_Titulo = cabecalho->Create<TppLabel>(QStringLiteral("ppL_Titulo"));
    ppL_Titulo->Font.setPointSize(14);
    ppL_Titulo->Font.setBold(true);
    ppL_Titulo->SetBounds(180, 8, 420, 26);

    struct Campo {
        const char *Rotulo, *Coluna;
    };
    const Campo campos[] = {{"Empresa:", "EMPRESA"},
                            {"Banco:", "BANCO"},
                            {"Agência:", "AGENCIA"},
                            {"Conta Corrente:", "CONTA_CORRENTE"},
                            {"Espécie Cobrança:", "ESPECIE"}};
    // Five rows 20 units apart run from 52 to 152; the extra 8 puts the column headings at 160 and
    // gives a final band height of 184, which replaces the 190 passed at creation.
    int top = 52;
    for (const Campo &c : campos) {
        auto *rotulo = cabecalho->Create<TppLabel>();
        rotulo->Caption = QString::fromUtf8(c.Rotulo);
        rotulo->SetBounds(0, top, 120, 17);
        auto *valor = cabecalho->Create<TppDBText>(QString::fromLatin1(c.Coluna));
        valor->DataSet = dados;
        valor->DataField = QString::fromLatin1(c.Coluna);
        valor->SetBounds(126, top, 580, 17);
        top += 20;
    }
    top += 8;
    const Campo cabecas[] = {{"Campo Alterado", nullptr}, {"Valor Antigo", nullptr}, {"Valor Novo", nullptr}};
    // Shared by the headings and the detail row, so moving a column here moves both. The memos use
    // index i + 1 because index 0 belongs to CAMPO_ALTERADO.
    const int colunas[] = {0, 230, 470};
    for (int i = 0; i < 3; ++i) {
        auto *cabeca = cabecalho->Create<TppLabel>();
        cabeca->Caption = QString::fromUtf8(cabecas[i].Rotulo);
        cabeca->Font.setBold(true);
        cabeca->SetBounds(colunas[i], top, 220, 17);
    }
    cabecalho->Height = top + 24;

    TppBand *detalhe = r->DetailBand(20);
    auto *campo = detalhe->Create<TppDBText>(QStringLiteral("CAMPO_ALTERADO"));
    campo->DataSet = dados;
    campo->DataField = QStringLiteral("CAMPO_ALTERADO");
    campo->SetBounds(colunas[0], 2, 225, 17);
    const char *memos[] = {"VALOR_ANTIGO", "VALOR_NOVO"};
    for (int i = 0; i < 2; ++i) {
        auto *memo = detalhe->Create<TppDBMemo>(QString::fromLatin1(memos[i]));
        memo->DataSet = dados;
        memo->DataField = QString::fromLatin1(memos[i]);
        memo->SetBounds(colunas[i + 1], 2, 235, 17);
        // Long old or new values wrap and make their row taller instead of being cut at the fixed
        // height of 17.
        memo->AutoStretch = true;
        memo->WordWrap = true;
    }

    TppBand *rodape = r->FooterBand(30);
    auto *software = rodape->Create<TppLabel>();
    software->Caption = QStringLiteral("TAVOLERE Software");
    software->SetBounds(0, 8, 150, 17);
    ppL_Usuario = rodape->Create<TppLabel>(QStringLiteral("ppL_Usuario"));
    ppL_Usuario->SetBounds(160, 8, 220, 17);
    auto *emissao = rodape->Create<TppSystemVariable>();
    emissao->Data = qrsDateTime;
    emissao->SetBounds(390, 8, 180, 17);
    emissao->OnPrint = [](TQRCustomLabel *, QString &v) {
        v = QStringLiteral("Emissão: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy h:nn"), Now());
    };
    auto *pagina = rodape->Create<TppSystemVariable>();
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(580, 8, 120, 17);

    // The logo is loaded once; a company without one prints without it.
    r->BeforePrint = [logo, carregado = false](TCustomReport *, bool &) mutable {
        if (!carregado) {
            // Set before the attempt, so a logo that fails to load is not tried again at the next
            // print.
            carregado = true;
            try {
                logo->Picture = LogotipoEmpresa();
            } catch (const Exception &) {
            }
        }
    };
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    TQuery *q = Q_DivergenciaHomologacaoBoleto.get();
    // Declared before the preview's own guard, so on leaving, the preview is freed first and the
    // query it may still be reading is closed after it, also when something throws.
    struct Fecha {
        TQuery *q;
        ~Fecha() { q->Close(); }
    } fecha{q};
    // Closing first makes Open run the statement again, so divergences recorded since the last run
    // are included.
    q->Close();
    q->Open();
    // The labels were created empty in CriaRelatorio; the user is read at each run, not when the
    // form is built.
    ppL_Usuario->Caption = QStringLiteral("Usuário: ") + UsuarioBanco();
    ppL_Titulo->Caption = QStringLiteral("Divergências Homologação Boleto");
    TF_Preview *preview = nullptr;
    CreateForm<TF_Preview>(Application, preview);
    struct Libera {
        TF_Preview *p;
        ~Libera() { TComponent::Free(p); }
    } libera{preview};
    ppR_DivergenciaHomologacao->Prepare();
    preview->Execute(ppR_DivergenciaHomologacao.get());
}

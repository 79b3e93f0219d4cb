/*
 * Drives a twelve-page return wizard. The page model decides moves and button states, and the form
 * draws them and carries out whatever the model asks for in return. A click goes through
 * BotaoClick to the model and then to Executa, which runs a lookup, a step or the end of the run,
 * and Desenha then copies the model back to the widgets. Registering the return opens a unit of
 * work inside the caller's transaction; it stays in m_registro until the run concludes or is
 * cancelled. The caller must supply the context and open the transaction before showing the form,
 * and reads the outcome from that same context. Settling the titles uses the return letter that
 * registration leaves behind, so registration comes first.
 */
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "returns/RegrasDevolucao.h"
#include "returns/U_MotivoDevolucao.h"

#include <QPointer>

// Names the current wizard. The destructor clears it only if it still names the form being
// destroyed, and TAssistenteDevolucaoTemporario puts an earlier value back.
TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente = nullptr;

namespace {

using formularios::Controle;

const QString MsgMotivoObrigatorio = QStringLiteral("É necessário informar o motivo da Devolução! ");
const QString MsgCancelamento =
    QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ");
const QString MsgSemTransacao = QStringLiteral("A devolução de mercadoria precisa de uma transação aberta.");
const QString MsgConfirmaAtualizacao = QStringLiteral("Confirma atualização do pedido? ");
const QString MsgProcessamentoConcluido = QStringLiteral("Processamento Concluído!");
// The stored procedure, the item updates and the unit of work all use this database name, so their
// writes fall inside the transaction that FormShow insists on.
const QString BancoCompartilhado = QStringLiteral("Data_Base");
const QString MsgItensRestantes = QStringLiteral("Não foi possível retirar todos os itens devolvidos. O cancelamento "
                                                 "não foi concluído.");

// Writes a key as plain digits for use in SQL text or as a lookup key. Format 'f' with no decimals
// matters: 1234567 gives "1234567", where the default number format would give "1.23457e+06". A
// missing value becomes the word NULL, and a comparison with = NULL matches no row.
QString Numero(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return QStringLiteral("NULL");
    return QString::number(valor.toDouble(), 'f', 0);
}

// The key, or a NULL of the number type for none (0).
void LigaNumero(TParam &Parametro, double Chave)
{
    // Zero stands for "no order chosen", so it must reach the server as a null and not as order
    // number 0.
    if (Chave != 0) {
        Parametro.SetAsFloat(Chave);
        return;
    }
    // A null has no value to take a type from, so the parameter's type is set explicitly.
    Parametro.SetDataType(ftFloat);
    Parametro.Clear();
}

} // namespace

// Builds the widgets from the page model in a fixed order: the loop creates every page and button
// first, because the later calls to Pagina and Botao look those up. No context exists yet, so
// nothing here may call Contexto().
TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    SetCaption(QStringLiteral("Assistente - Devolução Mercadoria"));
    SetBounds(0, 0, 620, 330);
    SetPosition(poScreenCenter);
    // Only the minimize icon: the wizard is left through its own buttons.
    SetBorderIcons(biMinimize);

    Notebook1 = Controle<TPageControl>(this, this, "Notebook1", 0, 0, 620, 330);
    Notebook1->SetAlign(alClient);
    // A notebook: pages without tabs, turned by the buttons only.
    Notebook1->tabBar()->hide();
    for (int p = 0; p < TPaginasAssistente::NumeroPaginas; ++p) {
        auto *pagina = new TTabSheet(this, Notebook1);
        pagina->SetName(QStringLiteral("Pagina%1").arg(p));
        pagina->SetCaption(QStringLiteral("Pagina%1").arg(p));
        // the picture strip on the left
        auto *faixa = new TPanel(this, pagina);
        faixa->SetBounds(0, 0, 130, 300);
        faixa->SetBevelOuter(bvLowered);
        int top = 20;
        // Lines start at 20 and go down in steps of 20. The labels are kept per page so that
        // TextosVisiveis can read back what is really shown.
        for (const QString &linha : TPaginasAssistente::Textos(p)) {
            auto *rotulo = new TLabel(this, pagina);
            rotulo->SetBounds(145, top, 460, 18);
            rotulo->SetCaption(linha);
            m_textos[p] << rotulo;
            top += 20;
        }
        // the bottom row: step buttons above it, the navigation at the right
        int esquerda = 605;
        int passo = 0;
        const QList<TPaginasAssistente::TBotao> botoes = Paginas.BotoesDaPagina(p);
        // Walks the buttons backwards because the bottom row is filled from the right: the page's
        // last button lands at 510, the one before it at 415, then 320. Each is 90 wide, which
        // leaves a gap of 5.
        for (auto it = botoes.crbegin(); it != botoes.crend(); ++it) {
            const TPaginasAssistente::TBotao &b = *it;
            auto *botao = new TSpeedButton(this, pagina);
            botao->SetName(b.nome);
            botao->SetCaption(b.caption);
            if (b.rodape) {
                esquerda -= 95;
                botao->SetBounds(esquerda, 262, 90, 25);
            } else {
                // Steps share one row and alternate between x = 145 and x = 375. The count also
                // runs backwards, so the last step of the page takes the left place.
                botao->SetBounds(145 + 230 * (passo++ % 2), 140, 220, 30);
            }
            // The handler needs its own copy of the name, since b refers into a list that is gone
            // when this page's turn in the loop ends.
            const QString nome = b.nome;
            botao->OnClick = [this, nome](TObject *) { BotaoClick(nome); };
            // Desenha and Botao find the widget by the model's button name, so that name is the
            // link between the two sides.
            m_botoes.insert(b.nome, botao);
        }
    }

    // Page 6: the reason, its lookup and its register.
    TTabSheet *p6 = Pagina(6);
    CurrencyEdit1 = Controle<TCurrencyEdit>(this, p6, "CurrencyEdit1", 145, 80, 90, 22);
    CurrencyEdit1->SetDecimalPlaces(0);
    CurrencyEdit1->SetDisplayFormat(QStringLiteral("0"));
    CurrencyEdit1->OnExit = [this](TObject *s) { CurrencyEdit1Exit(s); };
    CurrencyEdit1->OnKeyDown = [this](TObject *s, TKey &k, TShiftState st) { CurrencyEdit1KeyDown(s, k, st); };
    // Overrides the general step position given in the loop, so the small lookup button sits right
    // beside the number field.
    Botao(QStringLiteral("SpeedButton17"))->SetBounds(240, 80, 25, 22);
    Botao(QStringLiteral("SpeedButton17"))->SetCaption(QStringLiteral("..."));
    Botao(QStringLiteral("SpeedButton21"))->SetBounds(270, 80, 25, 22);
    Botao(QStringLiteral("SpeedButton21"))->SetCaption(QStringLiteral("+"));
    Label16 = Controle<TLabel>(this, p6, "Label16", 145, 108, 400, 18);
    Label16->SetCaption(QString());

    // Page 10: the abatement order, chosen through its lookup.
    TTabSheet *p10 = Pagina(10);
    CurrencyEdit2 = Controle<TCurrencyEdit>(this, p10, "CurrencyEdit2", 145, 80, 110, 22);
    CurrencyEdit2->SetDecimalPlaces(0);
    CurrencyEdit2->SetDisplayFormat(QStringLiteral("0"));
    // The number cannot be typed; it arrives through PesquisaPedido, which then runs the same
    // check as leaving the field.
    CurrencyEdit2->SetReadOnly(true);
    CurrencyEdit2->OnExit = [this](TObject *s) { CurrencyEdit2Exit(s); };
    CurrencyEdit2->OnKeyDown = [this](TObject *s, TKey &k, TShiftState st) { CurrencyEdit2KeyDown(s, k, st); };
    Botao(QStringLiteral("SpeedButton38"))->SetBounds(260, 80, 25, 22);
    Botao(QStringLiteral("SpeedButton38"))->SetCaption(QStringLiteral("..."));

    // Page 11: how the re-invoiced return is settled.
    cxRadioGroup1 = Controle<TcxRadioGroup>(this, Pagina(11), "cxRadioGroup1", 145, 30, 250, 80);
    cxRadioGroup1->SetItems({QStringLiteral("Instrução"), QStringLiteral("Título a Pagar")});
    cxRadioGroup1->SetItemIndex(0);

    Q_ValidaPedido = new TQuery(QStringLiteral("Q_ValidaPedido"), QStringLiteral("Data_Base"));
    // The form with the order bound as a parameter returns before it needs the context, which is
    // why it can be built here. The other form reads the context and can only be built during a
    // run.
    Q_ValidaPedido->SQL().SetText(ComandoValidaPedido(true));
    Q_Verifica_Categoria = new TQuery(QStringLiteral("Q_Verifica_Categoria"), QStringLiteral("Data_Base"));
    // The inner join means an order without a category yields no row, which Executa treats as not
    // being a bonus.
    Q_Verifica_Categoria->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 0263*/ P.SEQUENCIAL_PEDIDO, C.DESCRICAO_CATEGORIA DESCRICAO_CATEGORIA,\n"
        "       C.OPERACAO_CATEGORIA OPERACAO_CATEGORIA\n"
        "  FROM KORVA_VEN.PEDIDO P\n"
        "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));

    // Created once and reused for each registration, so RegistraDevolucao has to set or clear
    // every parameter again before it executes.
    StoredProc1 = std::make_unique<TStoredProc>(QStringLiteral("StoredProc1"), BancoCompartilhado);
    StoredProc1->SetStoredProcName(QStringLiteral("KORVA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO"));
    StoredProc1->Params().CreateParam(ftFloat, QStringLiteral("P_SEQUENCIAL_PEDIDO"), ptInput);
    StoredProc1->Params().CreateParam(ftFloat, QStringLiteral("P_SEQUENCIAL_NOTA_SAIDA"), ptInput);
    StoredProc1->Params().CreateParam(ftFloat, QStringLiteral("P_CODIGO_MOTIVO_DEVOLUCAO"), ptInput);
    StoredProc1->Params().CreateParam(ftString, QStringLiteral("P_TIPO_DEVOLUCAO"), ptInput);
    StoredProc1->Params().CreateParam(ftFloat, QStringLiteral("P_SEQUENCIAL_PEDIDO_ABATIMENTO"), ptInput);
    StoredProc1->Params().CreateParam(ftFloat, QStringLiteral("P_ID_DEVOLUCAO_PEDIDO"), ptOutput);

    Q_PedidoAgrupado = std::make_unique<TQuery>(QStringLiteral("Q_PedidoAgrupado"), BancoCompartilhado);
    // Finds the order that groups the returned one, provided it has an outgoing invoice and at
    // least one receivable title linked to it. The sort makes the choice repeatable, because
    // PedidoAgrupado reads only the first row.
    Q_PedidoAgrupado->SQL().SetText(QStringLiteral(
        "SELECT D.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL\n"
        "  FROM KORVA_VEN.DISTRIBUICAO_PEDIDO D, KORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IP, KORVA_MAT.NOTA_SAIDA N\n"
        " WHERE D.ID_DISTRIBUICAO_PEDIDO = IP.ID_DISTRIBUICAO_PEDIDO\n"
        "   AND N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
        "   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "   AND EXISTS (SELECT 1\n"
        "                 FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R, KORVA_FIN.TITULO_RECEBER T\n"
        "                WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
        "                  AND R.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO)\n"
        " ORDER BY N.SEQUENCIAL_NOTA_SAIDA"));

    // The default handler knows two steps, the order update and the instruction. Assigning another
    // function replaces it for every step, including those two.
    ExecutaPasso = [this](TAcaoAssistente Passo) { return PassoProprio(Passo); };

    OnShow = [this](TObject *s) { FormShow(s); };
    Desenha();
}

// The two queries held by plain pointers are deleted by hand; the procedure and the grouped-order
// query are owned by unique_ptr and go by themselves.
TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente()
{
    if (F_DevolucaoMercadoriaAssistente == this)
        F_DevolucaoMercadoriaAssistente = nullptr;
    delete Q_ValidaPedido;
    delete Q_Verifica_Categoria;
}

// Read access to the caller's data. It throws instead of dereferencing an empty context, so
// methods that start with it fail with a clear message.
const ContextoDevolucao &TF_DevolucaoMercadoriaAssistente::Contexto() const
{
    if (!contexto)
        throw Exception(QStringLiteral("O assistente de devolução foi aberto sem os dados da devolução."));
    return *contexto;
}

// Reads the captions from the labels themselves and not from the model. A page without labels
// gives an empty list.
QStringList TF_DevolucaoMercadoriaAssistente::TextosVisiveis(int pagina) const
{
    QStringList textos;
    for (const TLabel *l : m_textos.value(pagina))
        textos << l->Caption();
    return textos;
}

// Selects orders of the same customer and representative that still have at least one title
// without a settlement date. With ComPedido the keys are parameters and one order is tested;
// without it the keys are written in, so customer 120 and representative 7 give "= 120" and "= 7".
QString TF_DevolucaoMercadoriaAssistente::ComandoValidaPedido(bool ComPedido) const
{
    QString sql = QStringLiteral(
        "SELECT /* PRG #5123 */ p.sequencial_pedido \"Pedido\", p.codigo_empresa \"Empresa\",\n"
        "       p.sequencial_romaneio \"Romaneio\", p.data_emissao \"Emissão\"\n"
        "  FROM korva_ven.pedido p\n"
        " WHERE EXISTS (SELECT 1\n"
        "                 FROM korva_fin.relacionamento_titulo_receber r\n"
        "                 JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber\n"
        "                WHERE r.sequencial_pedido = p.sequencial_pedido\n"
        "                  AND t.data_baixa IS NULL)\n");
    if (ComPedido)
        return sql + QStringLiteral("   AND p.codigo_cliente = :codigo_cliente\n"
                                    "   AND p.codigo_representante = :codigo_representante\n"
                                    "   AND p.sequencial_pedido = :sequencial_pedido");
    // The lookup dialog takes a statement only: the two keys are written in
    // as numbers, never as text.
    return sql + QStringLiteral("   AND p.codigo_cliente = %1\n"
                                "   AND p.codigo_representante = %2")
                     .arg(Numero(Contexto().codigo_cliente), Numero(RepresentantePedido()));
}

// The representative is not part of the context, so it is looked up from the returned order at
// each call. The result may be null, and callers must allow for that.
QVariant TF_DevolucaoMercadoriaAssistente::RepresentantePedido() const
{
    return BuscaValor(QStringLiteral("KORVA_VEN.PEDIDO"), QStringLiteral("CODIGO_REPRESENTANTE"),
                      QStringLiteral("SEQUENCIAL_PEDIDO"), QString(), Numero(Contexto().sequencial_pedido));
}

// Brings the widgets into line with the model. The model never draws itself, so any path that
// changes it outside BotaoClick must call this afterwards. It also runs from a destructor in
// BotaoClick, so an exception must not escape from it.
void TF_DevolucaoMercadoriaAssistente::Desenha()
{
    for (const TPaginasAssistente::TBotao &b : Paginas.Botoes()) {
        TSpeedButton *botao = m_botoes.value(b.nome);
        // A step whose caption is empty in the model keeps the one given in the constructor, such
        // as "..." or "+". Bottom-row captions are always copied, even when empty.
        if (b.rodape || !b.caption.isEmpty())
            botao->SetCaption(b.caption);
        botao->SetEnabled(b.enabled);
        botao->SetVisible(b.visible);
    }
    if (Notebook1->ActivePageIndex() != Paginas.Pagina())
        Notebook1->SetActivePageIndex(Paginas.Pagina());
}

// Starts a run: refuses to begin without an open transaction, clears what the previous run left in
// the form, and lets the model choose the first page from the kind of return.
void TF_DevolucaoMercadoriaAssistente::FormShow(TObject *)
{
    const ContextoDevolucao &c = Contexto();
    // Everything a return writes must be undone by the caller's cancel:
    // without its transaction there is nothing to undo it with.
    TDatabase *db = TDatabase::FindDatabase(BancoCompartilhado);
    if (!db || !db->InTransaction()) {
        // Set before closing so the caller does not mistake a refused start for a finished return.
        contexto->concluido = false;
        MessageDlg(MsgSemTransacao, mtError, mbOK);
        Close();
        return;
    }
    // A run registers one return of its own.
    m_registro.reset();
    // These values feed the registration and the choice of titles, so an order or letter from an
    // earlier run must not carry over.
    sequencial_pedido_abatimento = 0;
    atualiza_item = false;
    tipo_devolucao.clear();
    Paginas.Inicia(c.tipo_operacao);
    // Stays 1 through an ordinary conclusion or a cancel; only the final conclusion in Executa
    // puts it back to 0.
    contexto->assistente_iniciado = 1;
    Desenha();
}

// Single entry for button clicks and for the F3 keys. Since the model ignores a click on a
// disabled or hidden button, the keys obey the same limits.
void TF_DevolucaoMercadoriaAssistente::BotaoClick(const QString &nome)
{
    // Whatever a step did before failing, the buttons show it.
    struct Redesenha {
        TF_DevolucaoMercadoriaAssistente *f;
        ~Redesenha() { f->Desenha(); }
    } redesenha{this};
    // The model picks the route out of page 11 from this choice, so it has to be handed over
    // before the click is processed.
    if (nome == QLatin1String("SpeedButton42"))
        Paginas.EscolhePagina11(cxRadioGroup1->ItemIndex());
    Executa(Paginas.Clique(nome));
}

// Turns the model's answer into work. Endings and lookups are handled in the switch; everything
// else falls through to the step handler below it.
void TF_DevolucaoMercadoriaAssistente::Executa(TAcaoAssistente Acao)
{
    switch (Acao) {
    case TAcaoAssistente::Nenhuma:
        return;
    case TAcaoAssistente::Concluir:
        Conclui();
        return;
    case TAcaoAssistente::ConcluirFinal:
        Conclui();
        // Comes after Conclui, so if releasing the registration throws, the run still counts as
        // started.
        contexto->assistente_iniciado = 0;
        return;
    case TAcaoAssistente::Cancelar:
        Cancela(true);
        return;
    case TAcaoAssistente::CancelarSemPergunta:
        Cancela(false);
        return;
    case TAcaoAssistente::VerificaCategoria: {
        Q_Verifica_Categoria->Close();
        Q_Verifica_Categoria->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Contexto().sequencial_pedido);
        Q_Verifica_Categoria->Open();
        // The emptiness test comes first so that no field is read from an empty result; only
        // category operation "B" counts as a bonus.
        const bool bonificacao = !Q_Verifica_Categoria->IsEmpty() &&
                                 Q_Verifica_Categoria->FieldByName("OPERACAO_CATEGORIA")->AsString() == QLatin1String("B");
        Q_Verifica_Categoria->Close();
        // Goes one level deep only: the model answers with Concluir, which ends the run, or
        // Nenhuma, which leaves page 1 open.
        Executa(Paginas.CategoriaBonificacao(bonificacao));
        return;
    }
    case TAcaoAssistente::MostraExportacao:
        // Visibility is decided on opening the page, not at the start of the run, so the
        // configuration is read at that moment.
        Paginas.Mostra(QStringLiteral("b_ExpManual"),
                       LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_E"));
        return;
    case TAcaoAssistente::PesquisaMotivo:
        PesquisaMotivo();
        return;
    case TAcaoAssistente::CadastroMotivo:
        CadastroMotivo();
        return;
    case TAcaoAssistente::PesquisaPedido:
        PesquisaPedido();
        return;
    default:
        break;
    }
    // A step of another screen of the return.
    if (!ExecutaPasso)
        throw Exception(QStringLiteral("Rotina não disponível neste módulo: %1.").arg(TPaginasAssistente::NomePasso(Acao)));
    // The model advances only on True. A step that returns False or throws leaves the buttons as
    // the step itself set them.
    if (ExecutaPasso(Acao))
        Paginas.PassoConcluido(Acao);
}

// Carries out the steps this form knows and throws for the others, so an unsupported step cannot
// pass for a completed one.
bool TF_DevolucaoMercadoriaAssistente::PassoProprio(TAcaoAssistente Passo)
{
    switch (Passo) {
    case TAcaoAssistente::AtualizaPedido:
        return AtualizaPedidoDevolvido();
    case TAcaoAssistente::Instrucao:
        return InstrucaoDevolucao();
    default:
        throw Exception(QStringLiteral("Rotina não disponível neste módulo: %1.").arg(TPaginasAssistente::NomePasso(Passo)));
    }
}

// Asks for confirmation, registers the return and keeps the step's button in line with the result.
// True lets the model open the way forward; False means the user declined and nothing was written.
bool TF_DevolucaoMercadoriaAssistente::AtualizaPedidoDevolvido()
{
    const QString botao = QStringLiteral("B_GerarPedido");
    if (MessageDlg(MsgConfirmaAtualizacao, mtConfirmation, mbYesNo) != mrYes) {
        // After a refusal the button is available only if the order has not been updated yet in
        // this run.
        Paginas.Habilita(botao, !atualiza_item);
        return false;
    }
    try {
        RegistraDevolucao();
    } catch (...) {
        // Nothing of the return stays; the user may mend the data and retry
        // or go back, and sees why it failed.
        atualiza_item = false;
        Paginas.Habilita(QStringLiteral("SpeedButton2"), false);
        Paginas.Habilita(QStringLiteral("SpeedButton1"), true);
        Paginas.Habilita(botao, true);
        // Rethrows the original error after the buttons are set, so Executa never reports the step
        // as done.
        throw;
    }
    MessageDlg(MsgProcessamentoConcluido, mtInformation, mbOK);
    atualiza_item = true;
    Paginas.Habilita(botao, false);
    // the model disables page 0's back and enables its forward
    return true;
}

// Writes the return header, then one update per item, inside a single unit of work. The unit moves
// to m_registro only at the very end, so an exception midway destroys it unfinished and the run
// holds no registration.
void TF_DevolucaoMercadoriaAssistente::RegistraDevolucao()
{
    ContextoDevolucao &c = *contexto;
    // A repeated registration replaces the run's earlier one.
    if (m_registro) {
        // Moved out of the member first, so m_registro is already empty if the rollback throws.
        // The old id is cleared too, because the row it names is about to go.
        std::unique_ptr<TUnitOfWork> anterior = std::move(m_registro);
        c.id_devolucao_pedido = 0;
        anterior->Rollback();
    }
    // Opened after the earlier registration is rolled back and before the first write, so it
    // covers exactly the new one.
    auto unidade = std::make_unique<TUnitOfWork>(TDatabase::FindDatabase(BancoCompartilhado));

    // Kind 1 gives "R", but with a weight loss it gives "Q". The letter is kept in a member
    // because InstrucaoDevolucao later picks the order by it.
    tipo_devolucao = devolucao::LetraDevolucao(c.tipo_operacao, c.quebra_peso);
    QVariant notaSaida = c.sequencial_nota_saida;
    // For a grouped order only the invoice changes to that of the grouping order; the order number
    // sent stays the returned one. If no grouping order is found, the context's invoice is kept.
    if (c.pedido_agrupado == 1) {
        QVariant agrupado, notaAgrupada;
        if (PedidoAgrupado(agrupado, notaAgrupada))
            notaSaida = notaAgrupada;
    }
    const double motivo = CurrencyEdit1->Value();
    TParams &p = StoredProc1->Params();
    p.ParamByName("P_SEQUENCIAL_PEDIDO").SetAsFloat(c.sequencial_pedido);
    // A null would convert to 0 and look like a real invoice number, so it is sent as a null.
    if (notaSaida.isNull()) {
        p.ParamByName("P_SEQUENCIAL_NOTA_SAIDA").Clear();
    } else {
        p.ParamByName("P_SEQUENCIAL_NOTA_SAIDA").SetAsFloat(notaSaida.toDouble());
    }
    p.ParamByName("P_CODIGO_MOTIVO_DEVOLUCAO").SetAsFloat(motivo);
    p.ParamByName("P_TIPO_DEVOLUCAO").SetAsString(tipo_devolucao);
    LigaNumero(p.ParamByName("P_SEQUENCIAL_PEDIDO_ABATIMENTO"), sequencial_pedido_abatimento);
    // The parameter object is reused, so the output is cleared to keep the id of an earlier
    // registration from being read as the new one.
    p.ParamByName("P_ID_DEVOLUCAO_PEDIDO").SetDataType(ftFloat);
    p.ParamByName("P_ID_DEVOLUCAO_PEDIDO").Clear();
    StoredProc1->ExecProc();
    const double id = p.ParamByName("P_ID_DEVOLUCAO_PEDIDO").AsFloat();

    // The item list may be absent, closed or empty; then only the header is registered. Otherwise
    // the cursor is moved from the first row to the end.
    if (TDataSet *itens = c.itens; itens && itens->Active() && !itens->IsEmpty()) {
        itens->First();
        while (!itens->Eof()) {
            // A new query for each row, so no parameter value can carry over from the item before.
            TQuery atualiza(QStringLiteral("Q_AtualizaPedido"), BancoCompartilhado);
            atualiza.SQL().SetText(QStringLiteral(
                " CALL /* PRG #5123 */ "
                " KORVA_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO(:id_devolucao_pedido, :sequencial_pedido, "
                ":codigo_motivo_devolucao, :sequencial_produto, :tipo_devolucao, :desconto, :quantidade_devolvida, "
                ":sequencial_pedido_abatimento) "));
            atualiza.ParamByName("id_devolucao_pedido").SetAsFloat(id);
            atualiza.ParamByName("sequencial_pedido").SetAsFloat(c.sequencial_pedido);
            atualiza.ParamByName("codigo_motivo_devolucao").SetAsFloat(motivo);
            atualiza.ParamByName("sequencial_produto").SetAsFloat(itens->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
            atualiza.ParamByName("tipo_devolucao").SetAsString(tipo_devolucao);
            TField *desconto = itens->FieldByName("DESCONTO");
            // An item without a discount is sent as null, which stays distinct from a discount of
            // 0.
            if (desconto->IsNull())
                atualiza.ParamByName("desconto").Clear();
            else
                atualiza.ParamByName("desconto").SetAsCurrency(desconto->AsCurrency());
            atualiza.ParamByName("quantidade_devolvida").SetAsFloat(itens->FieldByName("QUANTIDADE")->AsFloat());
            LigaNumero(atualiza.ParamByName("sequencial_pedido_abatimento"), sequencial_pedido_abatimento);
            atualiza.ExecSQL();
            itens->Next();
        }
    }
    // The id reaches the context only once every item has been written, so a partly written return
    // is never announced.
    c.id_devolucao_pedido = id;
    m_registro = std::move(unidade);
}

// Looks up the grouping order and its invoice. When there is none it returns False and leaves both
// arguments untouched, so callers fall back on their own values. With invoices 500 and 510 it
// answers 500, the lowest.
bool TF_DevolucaoMercadoriaAssistente::PedidoAgrupado(QVariant &Pedido, QVariant &NotaSaida)
{
    Q_PedidoAgrupado->Close();
    Q_PedidoAgrupado->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Contexto().sequencial_pedido);
    Q_PedidoAgrupado->Open();
    const bool achou = !Q_PedidoAgrupado->IsEmpty();
    if (achou) {
        Pedido = Q_PedidoAgrupado->FieldByName("SEQUENCIAL_PEDIDO")->Value();
        NotaSaida = Q_PedidoAgrupado->FieldByName("SEQUENCIAL_NOTA_SAIDA")->Value();
    }
    Q_PedidoAgrupado->Close();
    return achou;
}

// Opens the instruction form on the titles of the right order, with the instruction suggested by
// the company's parameters. It reports True once the dialog has closed, whatever the user did
// there.
bool TF_DevolucaoMercadoriaAssistente::InstrucaoDevolucao()
{
    const ContextoDevolucao &c = Contexto();
    // a "Classificação" gets an instruction or a payable, not both
    Paginas.Habilita(QStringLiteral("SpeedButton37"), false);

    TF_Instrucao_Titulo *criado = nullptr;
    CreateForm<TF_Instrucao_Titulo>(this, criado);
    // Becomes null if the dialog is destroyed elsewhere, so the cleanup does not free it twice.
    QPointer<TF_Instrucao_Titulo> form(criado);
    // Whatever happened, the form goes and the way forward opens: the
    // wizard does not judge what the user did in it.
    struct Limpeza {
        TF_DevolucaoMercadoriaAssistente *w;
        QPointer<TF_Instrucao_Titulo> &form;
        ~Limpeza()
        {
            if (form) {
                form->devolucao = false;
                TComponent::Free(form.data());
            }
            for (const char *n : {"SpeedButton5", "SpeedButton35"})
                w->Paginas.Habilita(QString::fromLatin1(n), false);
            for (const char *n : {"SpeedButton3", "SpeedButton8", "SpeedButton34"})
                w->Paginas.Habilita(QString::fromLatin1(n), true);
        }
    } limpeza{this, form};

    form->devolucao = true;
    form->contexto = contexto;
    TQuery *titulos = form->Q_Titulo.get();
    // The caller supplies the statement through the context, and it must contain a
    // SEQUENCIAL_PEDIDO parameter, which is bound below. The query is closed before its text is
    // replaced.
    titulos->Close();
    titulos->SQL().SetText(c.sql_titulos_pedido);
    QVariant pedido = c.sequencial_pedido;
    // Letter "O" takes the titles of the abatement order, and this goes before grouping. With
    // returned order 100, grouping order 900 and abatement order 250, "O" lists 250, a grouped
    // return of another letter lists 900, and the rest list 100. The letter is empty until
    // RegistraDevolucao has run.
    if (tipo_devolucao == QLatin1String("O")) {
        pedido = sequencial_pedido_abatimento;
    } else if (c.pedido_agrupado == 1) {
        QVariant agrupado, nota;
        if (PedidoAgrupado(agrupado, nota) && !agrupado.isNull())
            pedido = agrupado;
    }
    titulos->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido.toDouble());
    titulos->Open();
    // The titles are already fixed by the order chosen above, so the form's own filter and
    // selection controls are locked.
    for (TControl *controle : std::initializer_list<TControl *>{form->ComboBox1, form->ComboBox2, form->CheckBox1,
                                                                  form->DBLookupComboBox1, form->B_Pesquisa,
                                                                  form->b_seleciona})
        controle->SetEnabled(false);

    // Kind 0 with scope 1 and no weight loss reads CODIGO_INSTRUCAO_INTEGRAL. Kind 2 has no
    // column, so the user picks the instruction and the parameters are not needed at all.
    const QString coluna = devolucao::ColunaInstrucao(c.tipo_operacao, c.abrangencia, c.quebra_peso);
    if (!coluna.isEmpty()) {
        if (!c.parametros || !c.parametros->Active() || c.parametros->IsEmpty())
            throw Exception(QStringLiteral("Os parâmetros financeiros da empresa não foram informados."));
        // The column may be null; then the code field is left empty, and a null key instead of the
        // text "NULL" goes to the description lookup.
        const QVariant codigo = c.parametros->FieldByName(coluna)->Value();
        form->Edit_Instrucao->SetText(codigo.isNull() ? QString() : Numero(codigo));
        form->Lb_Instrucao->SetCaption(BuscaValor(QStringLiteral("KORVA_FIN.INSTRUCAO_COBRANCA"),
                                                  QStringLiteral("DESCRICAO"),
                                                  QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(),
                                                  codigo.isNull() ? QVariant() : QVariant(Numero(codigo)))
                                           .toString());
    }
    form->ShowModal();
    // the model enables the forward buttons of pages 1, 5 and 9
    return true;
}

// Ends the registration's unit without making it permanent. The pointer is moved out first, so a
// second call finds nothing to release.
void TF_DevolucaoMercadoriaAssistente::EntregaRegistro()
{
    // The registration's savepoint is released into the caller's
    // transaction, which commits or rolls back the whole return.
    if (m_registro) {
        std::unique_ptr<TUnitOfWork> registro = std::move(m_registro);
        registro->Commit();
    }
}

// The registration is released before success is reported: if that fails, concluido is not set and
// the wizard stays open.
void TF_DevolucaoMercadoriaAssistente::Conclui()
{
    EntregaRegistro();
    contexto->concluido = true;
    Close();
}

// Empties the returned items, then releases the registration and reports False. The registration
// is released here too, because undoing the writes is left to the caller's rollback. If items
// remain, EsvaziaItens throws and the wizard stays open with its registration still held.
void TF_DevolucaoMercadoriaAssistente::Cancela(bool Pergunta)
{
    if (Pergunta && MessageDlg(MsgCancelamento, mtWarning, mbYesNo) != mrYes)
        return;
    EsvaziaItens();
    EntregaRegistro();
    contexto->concluido = false;
    Close();
}

// Removes the returned items through the caller's retira_item operation and throws if any are
// left, including when no such operation was given. A missing, closed or empty list needs no work.
void TF_DevolucaoMercadoriaAssistente::EsvaziaItens()
{
    TDataSet *itens = Contexto().itens;
    if (!itens || !itens->Active() || itens->IsEmpty())
        return;
    // One call per item the list started with: an operation that leaves its
    // row cannot keep the cancel going round.
    const int linhas = itens->RecordCount();
    if (contexto->retira_item) {
        itens->First();
        for (int i = 0; i < linhas && !itens->IsEmpty(); ++i) {
            contexto->retira_item();
            itens->Next();
        }
    }
    if (!itens->IsEmpty())
        throw Exception(MsgItensRestantes);
}

// Requires a reason other than 0, shows its description and tells the model it may open the way
// forward. It runs on leaving the field, on Enter and after the lookup.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit1Exit(TObject *)
{
    const double motivo = CurrencyEdit1->Value();
    if (motivo != 0) {
        Label16->SetCaption(BuscaValor(QStringLiteral("KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), QString(), Numero(motivo))
                                .toString());
        Paginas.MotivoInformado();
        // Leaving the field does not pass through BotaoClick, so the new button states must be
        // drawn here.
        Desenha();
        return;
    }
    MessageDlg(MsgMotivoObrigatorio, mtInformation, mbOK);
    if (CurrencyEdit1->CanFocus())
        CurrencyEdit1->SetFocus();
    // Raises the silent exception, so the callers stop as well, without a second message after the
    // one already shown.
    Abort();
}

// F3 acts as a click on the lookup button; Enter runs the same check as leaving the field.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit1KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        BotaoClick(QStringLiteral("SpeedButton17"));
    else if (Key == VK_RETURN)
        CurrencyEdit1Exit(CurrencyEdit1);
}

// Tests whether the chosen order may take the abatement and passes the answer to the model. An
// empty field is ignored: 0 or less changes nothing.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit2Exit(TObject *)
{
    const double numero = CurrencyEdit2->Value();
    if (numero <= 0)
        return;
    Q_ValidaPedido->Close();
    Q_ValidaPedido->ParamByName("codigo_cliente").SetAsFloat(Contexto().codigo_cliente);
    const QVariant representante = RepresentantePedido();
    // A null representative matches no order in the query, so the chosen order is then refused.
    if (representante.isNull())
        Q_ValidaPedido->ParamByName("codigo_representante").Clear();
    else
        Q_ValidaPedido->ParamByName("codigo_representante").SetAsFloat(representante.toDouble());
    Q_ValidaPedido->ParamByName("sequencial_pedido").SetAsFloat(numero);
    Q_ValidaPedido->Open();
    const bool valido = !Q_ValidaPedido->IsEmpty();
    Q_ValidaPedido->Close();
    if (valido)
        sequencial_pedido_abatimento = numero;
    Paginas.PedidoAbatimento(valido);
    Desenha();
}

void TF_DevolucaoMercadoriaAssistente::CurrencyEdit2KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        BotaoClick(QStringLiteral("SpeedButton38"));
}

// Lets the user pick a reason from a list. Closing the list without a choice keeps the field as it
// was.
void TF_DevolucaoMercadoriaAssistente::PesquisaMotivo()
{
    if (CurrencyEdit1->CanFocus())
        CurrencyEdit1->SetFocus();
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QStringLiteral("select /* PRG #5123 */ codigo_motivo_devolucao_venda \"Código\", descricao \"Descrição\" "
                       "from korva_ven.motivo_devolucao_venda"),
        1, 2, 1, pgWordSearch);
    if (codigo.isNull() || !codigo.isValid())
        return;
    CurrencyEdit1->SetValue(codigo.toDouble());
    // Setting the value does not leave the field, so the check is called directly to fill the
    // description and update the buttons.
    CurrencyEdit1Exit(CurrencyEdit1);
}

void TF_DevolucaoMercadoriaAssistente::CadastroMotivo()
{
    CreateForm<TF_MotivoDevolucao>(this, F_MotivoDevolucao);
    // Frees the form even if ShowModal throws. The global is tested first, since it may already
    // have been cleared when the form closed.
    struct Libera {
        ~Libera()
        {
            if (F_MotivoDevolucao)
                TComponent::Free(F_MotivoDevolucao);
        }
    } libera;
    F_MotivoDevolucao->ShowModal();
}

// Offers only orders of the same customer and representative with an open title, then puts the
// choice through CurrencyEdit2Exit, which checks it again and records it.
void TF_DevolucaoMercadoriaAssistente::PesquisaPedido()
{
    if (CurrencyEdit2->CanFocus())
        CurrencyEdit2->SetFocus();
    const QVariant numero = F_PesquisaGlobal2->Open(ComandoValidaPedido(false), 1, 1, 1, pgWordSearch);
    if (numero.isNull() || !numero.isValid())
        return;
    CurrencyEdit2->SetValue(numero.toDouble());
    CurrencyEdit2Exit(CurrencyEdit2);
}

// Creates a hidden wizard for temporary use. The earlier global is saved in the initializer list
// because CreateForm overwrites it in the body.
TAssistenteDevolucaoTemporario::TAssistenteDevolucaoTemporario(TComponent *AOwner)
    : m_anterior(F_DevolucaoMercadoriaAssistente)
{
    m_assistente = CreateForm<TF_DevolucaoMercadoriaAssistente>(AOwner, F_DevolucaoMercadoriaAssistente);
    m_assistente->SetVisible(false);
}

TAssistenteDevolucaoTemporario::~TAssistenteDevolucaoTemporario()
{
    // The wizard may already have been destroyed, for instance by its owner, so it is freed only
    // if it still exists.
    if (m_assistente)
        TComponent::Free(m_assistente.data());
    // Restored last, because the wizard's destructor sets the global to null while it still names
    // that wizard.
    F_DevolucaoMercadoriaAssistente = m_anterior.data();
}

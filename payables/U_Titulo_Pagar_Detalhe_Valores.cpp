// Part of unit U_Titulo_Pagar_Detalhe: the value fields of the "Documento"
// page (fine, interest, discounts, bill fee, the net value shown while the
// title is edited), the title's currency with its rates and exchange
// closing, and the "Conversão" page. The arithmetic is the payables' money
// core; this unit reads the title's fields, runs it and writes back only
// what changed.

#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/core/ValoresTitulo.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"

using formularios::Controle;

namespace {

// Goes in front of the conversion listings. It is an SQL comment and has no effect on their rows.
const QString Prg = QStringLiteral("/*PRG #4044*/");

// A missing field and a null both become the zero date, which stands for "no date" in the values
// handed to the core; EscreveValores turns it back into a null.
TDateTime Data(TField *f) { return f && !f->IsNull() ? f->AsDateTime() : TDateTime(); }

// FindField gives null for a column the dataset lacks, where FieldByName would raise. Such a
// column counts as zero, so the rules also run on a row that does not carry every value.
Currency Valor(TDataSet *T, const char *campo)
{
    TField *f = T->FindField(QString::fromLatin1(campo));
    return f ? f->AsCurrency() : Currency();
}

// The text counterpart of Valor: a missing column reads as an empty text.
QString Texto(TDataSet *T, const char *campo)
{
    TField *f = T->FindField(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

// The value columns of the title's row as the money core reads them.
TValoresTitulo LeValores(TDataSet *T)
{
    // A detached copy: a rule can change it freely without touching the row, and the same reading
    // serves as the "before" side of the comparison in EscreveValores.
    TValoresTitulo v;
    v.Valor = Valor(T, "VALOR");
    v.JurosMulta = Texto(T, "JUROS_MULTA");
    v.Multa = Valor(T, "MULTA");
    v.JurosMora = Texto(T, "JUROS_MORA");
    v.MoraDiaria = Valor(T, "MORA_DIARIA");
    v.ValorJuros = Valor(T, "VALOR_JUROS");
    v.TaxaBoleto = Valor(T, "TAXA_BOLETO");
    v.Desconto = Valor(T, "DESCONTO");
    v.DescTipoDesconto = Texto(T, "DESC_TIPO_DESCONTO");
    v.DataDesconto = Data(T->FindField(QStringLiteral("DATA_DESCONTO")));
    v.DescontoDiario = Valor(T, "DESCONTO_DIARIO");
    v.Abatimento = Valor(T, "ABATIMENTO");
    v.DataBaixa = Data(T->FindField(QStringLiteral("DATA_BAIXA")));
    v.DataVencimentoOriginal = Data(T->FindField(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")));
    v.DataVencimento = Data(T->FindField(QStringLiteral("DATA_VENCIMENTO")));
    return v;
}

// Assigning a field marks the row as modified even when the value is the same, so equal amounts
// are skipped. FieldByName raises if the column is missing, but that is reached only when a rule
// changed a value that had been read as zero.
void PoeValor(TDataSet *T, const char *campo, Currency antes, Currency depois)
{
    if (antes != depois)
        T->FieldByName(QString::fromLatin1(campo))->SetAsCurrency(depois);
}

// Writes back the columns an exit rule of the core changed.
void EscreveValores(TDataSet *T, const TValoresTitulo &a, const TValoresTitulo &d)
{
    // Only the columns listed here go back to the row. VALOR, TAXA_BOLETO, ABATIMENTO and the due
    // dates are input to the rules: a rule that came to change one of them would have no effect
    // until it is added here.
    PoeValor(T, "MULTA", a.Multa, d.Multa);
    PoeValor(T, "MORA_DIARIA", a.MoraDiaria, d.MoraDiaria);
    PoeValor(T, "VALOR_JUROS", a.ValorJuros, d.ValorJuros);
    PoeValor(T, "DESCONTO", a.Desconto, d.Desconto);
    PoeValor(T, "DESCONTO_DIARIO", a.DescontoDiario, d.DescontoDiario);
    if (a.JurosMora != d.JurosMora)
        T->FieldByName(QStringLiteral("JUROS_MORA"))->SetAsString(d.JurosMora);
    // A zero date is written as a null. Set as a date, it would be stored as day zero of the
    // calendar instead of "no discount date".
    if (a.DataDesconto.Value() != d.DataDesconto.Value()) {
        TField *f = T->FieldByName(QStringLiteral("DATA_DESCONTO"));
        if (d.DataDesconto.IsZero())
            f->Clear();
        else
            f->SetAsDateTime(d.DataDesconto);
    }
}

// Runs an exit rule of the core on the title's row and writes back what it changed.
void Aplica(TDataSet *T, void (*Regra)(TValoresTitulo &))
{
    // Two copies are kept, one as read and one for the rule to change. If a rule turns MULTA from
    // 10.00 into 12.00 and leaves the rest alone, MULTA is the only field assigned.
    const TValoresTitulo antes = LeValores(T);
    TValoresTitulo v = antes;
    Regra(v);
    EscreveValores(T, antes, v);
}

// A missing column counts as zero here too, because the amount is read through Valor.
bool Zero(TDataSet *T, const char *campo) { return Valor(T, campo) == Currency(); }

// A rate kept as the server's exact decimal text; "0" for a null.
QString Taxa(TField *f)
{
    if (!f || f->IsNull())
        return QStringLiteral("0");
    return f->AsString();
}

// The display mask of VALOR, which DBEdit4Exit passes on to the other amounts.
QString MascaraValor(TDataSet *T)
{
    TField *f = T->FindField(QStringLiteral("VALOR"));
    return f ? f->DisplayFormat : QString();
}

} // namespace

// ------------------------------------------------------------- creation

void TF_Titulo_Pagar_Detalhe::CriaValores()
{
    // m_consultasValores owns the queries and the members keep bare pointers to them. Those stay
    // valid when the vector grows, since only the unique_ptr moves and not the query. Clearing the
    // vector would leave the members dangling.
    auto consulta = [this](const char *nome, const QString &sql) {
        auto q = std::make_unique<TQuery>(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
        q->SQL().SetText(sql);
        TQuery *raw = q.get();
        m_consultasValores.push_back(std::move(q));
        return raw;
    };
    // The server date comes in as :HOJE, so the updated value and the rates
    // follow the session's server clock.
    Q_ValorAtualizado = consulta("Q_ValorAtualizado", QStringLiteral(
        "SELECT /*PRG #4044*/ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP))"
        " VALOR_ATUALIZADO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = CAST(:sequencial_titulo_pagar AS NUMERIC)"));
    // COTACAO_HOJE is the index at the day bound to :HOJE. VALOR_CAMBIO is the same rate, unless
    // ORIGEM is 'T', when it is the rate passed in. With VALOR 5.10 and an index of 5.25, 'T'
    // gives 5.10 and 5.25; another origin gives 5.25 twice. The casts give a type to parameters
    // bound as bare text.
    Q_Cotacao = consulta("Q_Cotacao", QStringLiteral(
        "SELECT /*PRG #4044*/ CASE WHEN CAST(:ORIGEM AS VARCHAR) = 'T' THEN CAST(:VALOR AS NUMERIC)\n"
        "            ELSE KORVA_FIN.VALOR_INDICE(CAST(:CODIGO_INDICE AS NUMERIC), CAST(:HOJE AS TIMESTAMP)) END VALOR_CAMBIO,\n"
        "       KORVA_FIN.VALOR_INDICE(CAST(:CODIGO_INDICE AS NUMERIC), CAST(:HOJE AS TIMESTAMP)) COTACAO_HOJE\n"
        "  FROM DUAL"));
    // The format is applied on each open and only affects display; DBEdit7Exit still copies the
    // rate's own text.
    Q_Cotacao->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_CAMBIO", "COTACAO_HOJE"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral(",0.00");
    };

    // "Documento": the rate of the day and the exchange closing.
    TDataSource *titulo = nullptr;
    // The data source belongs to the list that owns this form. With another owner it stays null
    // and the controls below are created without data.
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        titulo = lista->DS_TituloPagar;
    Label45 = Controle<TLabel>(this, TabSheet1, "Label45", 782, 6, 100, 16, "Cotação Dia");
    DBTextCotacaoDia = Controle<TDBText>(this, TabSheet1, "DBTextCotacaoDia", 782, 28, 112, 16);
    DBTextCotacaoDia->SetDataSource(titulo);
    DBTextCotacaoDia->SetDataField(QStringLiteral("COTACAO_DIA"));
    // The day's rate starts hidden; DBEdit4Exit shows it once the currency is known.
    Label45->SetVisible(false);
    DBTextCotacaoDia->SetVisible(false);
    pnlFechamentoCambio->SetBounds(520, 50, 250, 46);
    Controle<TLabel>(this, pnlFechamentoCambio, "Label_FechamentoCambio", 4, 2, 200, 16, "Fechamento Câmbio");
    DBDateEdit5 = Controle<TDBDateEdit>(this, pnlFechamentoCambio, "DBDateEdit5", 4, 22, 100, 22);
    DBDateEdit5->SetDataSource(titulo);
    DBDateEdit5->SetDataField(QStringLiteral("DATA_FECHAMENTO_CAMBIO"));
    DBEdit3 = Controle<TDBEdit>(this, pnlFechamentoCambio, "DBEdit3", 110, 22, 120, 22);
    DBEdit3->SetDataSource(titulo);
    DBEdit3->SetDataField(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"));

    // Ties each edit to its exit rule. Two rules serve two controls: DBEdit8Exit also checks
    // DBDateEdit4, and DBEdit7Exit also runs for DBEdit3. The table copies the pointers, so it
    // must come after DBEdit3 is created above.
    const struct {
        TWinControl *Edit;
        void (TF_Titulo_Pagar_Detalhe::*Saida)(TObject *);
    } saidas[] = {
        {dbMultaPerc, &TF_Titulo_Pagar_Detalhe::dbMultaPercExit},
        {DBEdit8, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit},
        {DBDateEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit},
        {dbMoraPerc, &TF_Titulo_Pagar_Detalhe::dbMoraPercExit},
        {DBEdit9, &TF_Titulo_Pagar_Detalhe::DBEdit9Exit},
        {DBEdit12, &TF_Titulo_Pagar_Detalhe::DBEdit12Exit},
        {AdrockDBCalcEdit4, &TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit},
        {DBComboBox1, &TF_Titulo_Pagar_Detalhe::DBComboBox1Exit},
        {DBEdit16, &TF_Titulo_Pagar_Detalhe::DBEdit16Exit},
        {dbEdtTaxaBoleto, &TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit},
        {DBEdit7, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit},
        {DBEdit3, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit},
        {DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit},
    };
    for (const auto &s : saidas) {
        // The member pointer is copied so that the handler can hold it by value; the table is
        // local and is gone by the time a control loses the focus.
        auto saida = s.Saida;
        s.Edit->OnExit = [this, saida](TObject *sender) { (this->*saida)(sender); };
    }

    // "Conversão": the titles converted and the titles created, each listed
    // once, the shown title in bold navy.
    const QString conversao = Prg + QStringLiteral(
        " SELECT A.SEQUENCIAL_TITULO_PAGAR AS CHAVE, A.CODIGO_FORNECEDOR, A.DATA_EMISSAO, A.DATA_VENCIMENTO, %1 AS VALOR,\n"
        "       A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO, B.SEQUENCIAL_CONVERSAO, C.DATA,\n"
        "       E.CODIGO_ESPECIE\n"
        "  FROM KORVA_FIN.TITULO_PAGAR A\n"
        "  JOIN KORVA_FIN.ITEM_CONVERSAO_PAGAR B ON B.SEQUENCIAL_TITULO_%2 = A.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = B.SEQUENCIAL_CONVERSAO\n"
        "   AND C.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = A.SEQUENCIAL_ESPECIE_TITULO\n"
        " WHERE B.SEQUENCIAL_CONVERSAO = :CONVERSAO\n"
        "%3"
        " ORDER BY A.SEQUENCIAL_TITULO_PAGAR");
    // The template takes the amount, the side of the conversion item and an optional grouping. The
    // origin shows B.VALOR, the amount of the item, which may differ from the title's own value.
    Q_ConversaoOrigem->SQL().SetText(conversao.arg(QStringLiteral("B.VALOR"), QStringLiteral("ORIGEM"), QString()));
    // The destination shows the title's own value and groups, so a title created from three items
    // appears once and not three times. The grouping repeats every selected column; a column added
    // to the template must be added here as well.
    Q_ConversaoDestino->SQL().SetText(conversao.arg(
        QStringLiteral("A.VALOR"), QStringLiteral("DESTINO"),
        QStringLiteral(" GROUP BY A.SEQUENCIAL_TITULO_PAGAR, A.CODIGO_FORNECEDOR, A.DATA_EMISSAO, A.DATA_VENCIMENTO, A.VALOR,\n"
                       "          A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO, B.SEQUENCIAL_CONVERSAO, C.DATA,\n"
                       "          E.CODIGO_ESPECIE\n")));
    // Both listings call the amount VALOR, whichever table it comes from, so one handler can
    // format either.
    for (TQuery *q : {Q_ConversaoOrigem, Q_ConversaoDestino})
        q->AfterOpen = [](TDataSet *d) { d->FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral(",0.00;-,0.00"); };
    // Label, grid, label, grid from top to bottom: the first grid ends at 22 + 160 = 182, the
    // second label stands at 188 and its grid starts at 206.
    DBGrid7->SetBounds(4, 22, 880, 160);
    DBGrid8->SetBounds(4, 206, 880, 160);
    Controle<TLabel>(this, tbs_Conversao, "Label_Origem", 4, 4, 200, 16, "Origem");
    Controle<TLabel>(this, tbs_Conversao, "Label_Destino", 4, 188, 200, 16, "Destino");
    // Both queries return the same columns, so the two grids share one definition and one drawing
    // handler, which tells them apart by the sender.
    for (TDBGrid *g : {DBGrid7, DBGrid8}) {
        g->Engine().ClearColumns();
        const struct {
            const char *Campo, *Titulo;
            int Largura;
        } colunas[] = {{"CHAVE", "Chave", 60},
                       {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                       {"DATA_EMISSAO", "Emissão", 75},
                       {"DATA_VENCIMENTO", "Vencimento", 75},
                       {"VALOR", "Valor", 90},
                       {"CODIGO_EMPRESA_LOCAL", "Local", 45},
                       {"CODIGO_EMPRESA", "Empresa", 55},
                       {"NUMERO_TITULO", "Número Título", 110},
                       {"SEQUENCIAL_CONVERSAO", "Conversão", 70},
                       {"DATA", "Data", 75},
                       {"CODIGO_ESPECIE", "Esp", 45}};
        for (const auto &c : colunas)
            g->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
        g->ColumnsChanged();
        g->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { dbg_ConversaoDrawColumnCell(s, c); };
    }

    CriaBaixas();
}

void TF_Titulo_Pagar_Detalhe::AbreValores()
{
    AbreBaixas();
    // The rates of the title, for the history's quotation column.
    if (MainTable && MainTable->Active()) {
        // Closed before the parameters change, since the query reads them when it opens.
        Q_Cotacao->Close();
        Q_Cotacao->ParamByName("ORIGEM").SetAsString(Origem());
        // Sent as text and cast on the server, so the rate keeps its decimal digits instead of
        // passing through a floating-point number.
        Q_Cotacao->ParamByName("VALOR").SetAsUntypedText(Texto(MainTable, "VALOR_CAMBIO"));
        Q_Cotacao->ParamByName("CODIGO_INDICE").SetAsUntypedText(Texto(MainTable, "CODIGO_INDICE"));
        // Here the rates are taken at the title's issue date, not at the current day.
        Q_Cotacao->ParamByName("HOJE").SetAsDateTime(Data(MainTable->FindField(QStringLiteral("DATA_EMISSAO"))));
        Q_Cotacao->Open();
    }
}

// ------------------------------------------------------------ net value

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    // The query runs even when the title is only being viewed. The fields are written only while
    // editing, so viewing a title does not turn it into a changed one.
    Q_ValorAtualizado->Close();
    Q_ValorAtualizado->ParamByName("sequencial_titulo_pagar")
        .SetAsUntypedText(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString());
    // Only the server's day is sent, without the time, so the result is the same at any hour of
    // that day.
    Q_ValorAtualizado->ParamByName("HOJE").SetAsDateTime(DataHoraServidor().DateOnly());
    Q_ValorAtualizado->Open();
    if (!EmEdicao())
        return;
    // A title not stored yet has no updated value on the server.
    TField *atualizado = MainTable->FieldByName("VALOR_ATUALIZADO");
    // Clearing the field keeps a new title from showing the updated value of an earlier
    // calculation.
    if (Q_ValorAtualizado->IsEmpty() || Q_ValorAtualizado->FieldByName("VALOR_ATUALIZADO")->IsNull())
        atualizado->Clear();
    else
        atualizado->SetAsCurrency(Q_ValorAtualizado->FieldByName("VALOR_ATUALIZADO")->AsCurrency());
    // The two amounts have different sources. VALOR_ATUALIZADO comes from the server and reflects
    // the stored title; VALOR_LIQUIDO is computed here from the row as it is being typed, so it
    // already counts changes that are not saved.
    MainTable->FieldByName("VALOR_LIQUIDO")->SetAsCurrency(ValorLiquidoCalculado());
}

Currency TF_Titulo_Pagar_Detalhe::ValorLiquidoCalculado()
{
    // The leading :: selects the core's function. Without it the name would resolve to this
    // method, which takes no arguments.
    return ::ValorLiquidoCalculado(LeValores(MainTable), Date());
}

// ------------------------------------------------------------- charges

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(TObject *)
{
    // Outside of editing the rule is skipped, but the updated value is still asked for;
    // Calcula_Valor_Liquido then writes nothing.
    if (EmEdicao()) {
        Aplica(MainTable, SaidaMultaPercentual);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(TObject *)
{
    if (!EmEdicao())
        return;
    // The rule has to come first, because the net value is computed from the row and must see the
    // columns the rule changed.
    Aplica(MainTable, SaidaMoraPercentual);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(TObject *)
{
    if (!EmEdicao())
        return;
    Aplica(MainTable, SaidaValorJuros);
    Calcula_Valor_Liquido();
}

// This field has no exit rule in the core; leaving it only brings the net value up to date.
void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(TObject *) { Calcula_Valor_Liquido(); }

// -------------------------------------------------------------- discounts

void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit(TObject *)
{
    if (!EmEdicao())
        return;
    Aplica(MainTable, SaidaDesconto);
    // Read again after the rule, which may itself have changed the discount, so the controls
    // follow the resulting amount and not the typed one.
    const bool desconto = !Zero(MainTable, "DESCONTO");
    // Enabling must precede the focus change: a disabled combo box answers CanFocus with false and
    // the focus would not reach it.
    DBDateEdit4->SetEnabled(desconto);
    DBComboBox1->SetEnabled(desconto);
    DBComboBox1->SetColor(desconto ? clWindow : clMenu);
    // A discount of 50.00 leads on to its type in DBComboBox1; a zero discount skips type and date
    // and goes to DBEdit16. The casts are needed because the two controls have different classes
    // and the conditional needs one type.
    TWinControl *proximo = desconto ? static_cast<TWinControl *>(DBComboBox1) : static_cast<TWinControl *>(DBEdit16);
    // Setting the focus on a hidden or disabled control raises an error, so it is asked first.
    if (proximo->CanFocus())
        proximo->SetFocus();
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(TObject *)
{
    if (!EmEdicao())
        return;
    // Leaving the type runs the same rule as leaving the amount, and whether there is a discount
    // is then judged from its result.
    Aplica(MainTable, SaidaDesconto);
    const bool desconto = !Zero(MainTable, "DESCONTO");
    DBDateEdit4->SetEnabled(desconto);
    // The next step of the same path: with a discount the focus goes from the type to the date,
    // without one straight to DBEdit16.
    TWinControl *proximo = desconto ? static_cast<TWinControl *>(DBDateEdit4) : static_cast<TWinControl *>(DBEdit16);
    if (proximo->CanFocus())
        proximo->SetFocus();
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(TObject *)
{
    if (!EmEdicao())
        return;
    // The rule may adjust the row, so the net value is computed after it.
    Aplica(MainTable, SaidaDescontoDiario);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit8Exit(TObject *)
{
    // The check reads the row as it stands and gives back a refusal with its message, or nothing
    // when the date is accepted.
    TValoresTitulo v = LeValores(MainTable);
    if (auto recusa = VerificaDataDesconto(v)) {
        MessageDlg(recusa->Mensagem, mtInformation, mbOK);
        // Only a title being edited can lose its discount date.
        if (EmEdicao())
            MainTable->FieldByName("DATA_DESCONTO")->Clear();
        if (DBDateEdit4->CanFocus())
            DBDateEdit4->SetFocus();
    }
    // Reached with or without a refusal, and after a refused date was cleared, so the net value
    // does not count a discount date that is gone.
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(TObject *)
{
    if (EmEdicao() && !Zero(MainTable, "TAXA_BOLETO"))
        Calcula_Valor_Liquido();
}

// ------------------------------------------------------------------ value

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(TObject *Sender)
{
    // The title's cost is generated first, in any state. The exits of the fine and the interest
    // then run again because the amount has changed, and each of them brings the net value up to
    // date.
    GeraCustoTituloPagar();
    dbMultaPercExit(Sender);
    dbMoraPercExit(Sender);
    // What follows gives a new title its opening amounts. An existing title keeps the ones it has.
    if (!EmInsercao())
        return;
    TDataSet *T = MainTable;
    Q_Cotacao->Close();
    // The origin comes from the radio group on the screen, while AbreValores uses Origem().
    Q_Cotacao->ParamByName("ORIGEM").SetAsString(RG_Origem->Value());
    Q_Cotacao->ParamByName("VALOR").SetAsUntypedText(Texto(T, "VALOR_CAMBIO"));
    Q_Cotacao->ParamByName("HOJE").SetAsDateTime(Data(T->FindField(QStringLiteral("DATA_EMISSAO"))));
    Q_Cotacao->ParamByName("CODIGO_INDICE").SetAsUntypedText(Texto(T, "CODIGO_INDICE"));
    Q_Cotacao->Open();
    // This rate is the index at the server's current day, while Q_Cotacao above was opened for the
    // issue date. The opening amounts are worked out with this one.
    const QString taxa = ValorIndiceHoje(T->FieldByName("CODIGO_INDICE")->Value());
    const TValoresInclusao v = ValoresInclusao(Valor(T, "VALOR"), T->FieldByName("CODIGO_INDICE")->AsInteger(), taxa);
    T->FieldByName("VALOR_TOTAL")->SetAsCurrency(v.ValorTotal);
    T->FieldByName("VALOR_TITULO")->SetAsCurrency(v.ValorTitulo);
    T->FieldByName("VALOR_ATUALIZADO")->SetAsCurrency(v.ValorAtualizado);
    T->FieldByName("VALOR_ABERTO")->SetAsCurrency(v.ValorAberto);
    // The rates are copied as text so that no digit is lost on the way, and a null is copied as a
    // null and not as zero.
    for (const char *c : {"VALOR_CAMBIO", "COTACAO_HOJE"}) {
        const QString campo = QString::fromLatin1(c);
        TField *origem = Q_Cotacao->FieldByName(campo);
        if (origem->IsNull())
            T->FieldByName(campo)->Clear();
        else
            T->FieldByName(campo)->SetAsString(origem->AsString());
    }
}

// ---------------------------------------------------------------- currency

QString TF_Titulo_Pagar_Detalhe::CifraMoeda(const QVariant &Codigo)
{
    // Looks up the symbol shown beside a foreign amount. A code with no row in the index table
    // gives an empty text, not an error.
    TQuery q(QStringLiteral("Q_Cifra"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("SELECT CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = CAST(:CODIGO_MOEDA AS NUMERIC)"));
    q.ParamByName("CODIGO_MOEDA").SetAsUntypedText(Codigo.isNull() ? QString() : Codigo.toString());
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

// The rate is returned as text so that ValoresInclusao receives the server's exact decimal.
QString TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const QVariant &Codigo)
{
    TQuery q(QStringLiteral("Q_IndiceHoje"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT KORVA_FIN.VALOR_INDICE(CAST(:INDICE AS NUMERIC), CAST(:DATA AS TIMESTAMP)) FROM DUAL"));
    q.ParamByName("INDICE").SetAsUntypedText(Codigo.isNull() ? QString() : Codigo.toString());
    q.ParamByName("DATA").SetAsDateTime(DataHoraServidor().DateOnly());
    q.Open();
    // No row at all gives a rate of 1, which leaves an amount unchanged. A row with a null rate is
    // a different case and gives "0" through Taxa.
    if (q.IsEmpty())
        return QStringLiteral("1");
    return Taxa(q.Fields(0));
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(TObject *)
{
    TDataSet *T = MainTable;
    TField *indice = T->FieldByName("CODIGO_INDICE");
    // Codes are compared as trimmed text below, so "01" and "1" would count as different
    // currencies.
    const QString codigo = indice->AsString().trimmed();
    if (EmEdicao()) {
        if (!codigo.isEmpty()) {
            T->FieldByName("DESCRICAO_INDICE")->SetAsString(
                BuscaValor(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INDICE"),
                           QString(), codigo)
                    .toString());
        } else {
            MessageDlg(QStringLiteral("Moeda Inválida"), mtWarning, mbOK);
            if (DBEdit4->CanFocus())
                DBEdit4->SetFocus();
        }
        // The fine, daily interest, expenses and rebate take the mask of VALOR, so all amounts
        // show the same format. Columns the dataset lacks are skipped.
        const QString mascara = MascaraValor(T);
        for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            if (TField *f = T->FindField(QString::fromLatin1(c)))
                f->DisplayFormat = mascara;
    }
    const QString nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toString().trimmed();
    const QString estrangeira = LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toString().trimmed();
    // The day's rate is shown only for a currency that is neither the national one nor the first
    // foreign one. With those configured as "1" and "2", code "3" shows it while "1" and "2" hide
    // it.
    const bool cotacao = !codigo.isEmpty() && codigo != nacional && codigo != estrangeira;
    if (cotacao) {
        TQuery q(QStringLiteral("Q_CotacaoDia"), QStringLiteral("Data_Base"));
        // Day and rate are joined into one text on the server. FM drops the leading blanks and the
        // three zeros of the mask keep three decimals, so 5.25 reads as 5.250, with the decimal
        // sign of the session.
        q.SQL().SetText(QStringLiteral(
            "SELECT /*PRG #4044*/ TO_CHAR(CAST(:HOJE AS TIMESTAMP), 'DD/MM/YYYY') || ' - ' ||"
            " TO_CHAR(KORVA_FIN.valor_indice(CAST(:codigo_indice AS NUMERIC), CAST(:HOJE AS TIMESTAMP)),'FM9990D000') Cotacao_Dia"
            " From dual"));
        q.ParamByName("HOJE").SetAsDateTime(DataHoraServidor().DateOnly());
        q.ParamByName("codigo_indice").SetAsUntypedText(codigo);
        q.Open();
        // Outside of editing the field is left alone, and the label shows whatever the row already
        // holds.
        if (EmEdicao())
            T->FieldByName("COTACAO_DIA")->SetAsString(q.Fields(0)->AsString());
    }
    Label45->SetVisible(cotacao);
    DBTextCotacaoDia->SetVisible(cotacao);
    AjustaFechamentoCambio();
    // A wider test than the one for the day's rate: the first foreign currency also counts as
    // foreign here, so it gets the currency panels and the symbol without the quotation.
    const bool estrangeiraTitulo = codigo != nacional;
    AjustaPaineisMoeda(estrangeiraTitulo);
    if (estrangeiraTitulo)
        lbMoedaEstrangeira->SetCaption(CifraMoeda(codigo));
}

void TF_Titulo_Pagar_Detalhe::AjustaFechamentoCambio()
{
    // A failure to read the configuration only hides the panel and does not stop the form. EAbort
    // is caught first and passed on, as the general handler after it would swallow a deliberate
    // cancellation.
    try {
        TQuery q(QStringLiteral("Q_MoedaNacional"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM KORVA.CONFIG_KORVA"));
        q.Open();
        // Without a configuration row the panel keeps the visibility it had.
        if (!q.IsEmpty()) {
            const QString nacional = q.Fields(0)->AsString().trimmed();
            pnlFechamentoCambio->SetVisible(MainTable && MainTable->Active() &&
                                            MainTable->FieldByName("CODIGO_INDICE")->AsString().trimmed() != nacional);
        }
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &) {
        pnlFechamentoCambio->SetVisible(false);
    }
    // A visible panel means a foreign title, whose closing data must stay. A missing, closed or
    // empty title has nothing to clear.
    if (pnlFechamentoCambio->Visible() || !MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // A national title has no exchange closing. Only values to clear put
    // the title into edit: a title shown as it is is not a changed title.
    TField *data = MainTable->FieldByName("DATA_FECHAMENTO_CAMBIO");
    TField *valor = MainTable->FieldByName("VALOR_FECHAMENTO_CAMBIO");
    // A value of 0.00 counts as already cleared. A null date with 0.00 therefore leaves the title
    // out of edit, while a filled date or a value of 10.00 puts it in.
    const bool limpar = !data->IsNull() || (!valor->IsNull() && valor->AsCurrency() != Currency());
    if (!limpar)
        return;
    if (!EmEdicao())
        MainTable->Edit();
    // The date becomes a null and the value a zero, which is just what the test above treats as
    // cleared, so the next call finds nothing to do.
    data->Clear();
    valor->SetAsCurrency(Currency());
}

// ----------------------------------------------------------------- drawing

void TF_Titulo_Pagar_Detalhe::dbg_ConversaoDrawColumnCell(TObject *Sender, TCellDrawInfo &Cell)
{
    // The sender decides which listing is read; any grid other than DBGrid7 is taken as the
    // destination.
    TDataSet *d = Sender == static_cast<TObject *>(DBGrid7) ? static_cast<TDataSet *>(Q_ConversaoOrigem)
                                                            : static_cast<TDataSet *>(Q_ConversaoDestino);
    const QString titulo = MainTable ? MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString() : QString();
    // While a row is drawn the dataset stands on it, so CHAVE is that row's title. The test for an
    // empty text keeps a title without a key from matching.
    const bool proprio = d->Active() && !titulo.isEmpty() && d->FieldByName("CHAVE")->AsString() == titulo;
    // The focused selected cell comes first, so the shown title is also white there, as navy would
    // be hard to read on the selection. Each branch sets both weight and colour, so nothing
    // carries over from the cell drawn before.
    if (Cell.Selected && Cell.Focused) {
        Cell.Bold = false;
        Cell.FontColor = clWhite;
    } else if (proprio) {
        Cell.Bold = true;
        Cell.FontColor = clNavy;
    } else {
        Cell.Bold = false;
        Cell.FontColor = clBlack;
    }
}

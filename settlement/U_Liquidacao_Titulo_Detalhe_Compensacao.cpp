// The settlement detail's compensation with payable titles: a customer who
// is also a supplier settles his titles against what is owed to him. The
// payables chosen live under key 99 of KORVA.CLAUSULA_IN while the detail is
// open; the compensation type's value follows them.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

#include "frame/U_KORVA_SQL.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_AdicionarTituloPagar.h"

namespace {

// Name of the database on which the temporary queries below run.
const QString kBase = QStringLiteral("Data_Base");

} // namespace

// Creates the query for the chosen payables, its panel and grid, and the two buttons. Nothing is
// opened here: the list stays closed until AbreTitulosPagar supplies the base date.
void TF_Liquidacao_Titulo_Detalhe::LigaCompensacao()
{
    // NOTA_DEVOLUCAO counts the return bulletins of the payable's incoming
    // invoice: such a payable must be compensated to the cent.
    Q_TitulosPagar_Selecionados = liquidacao::Consulta("Q_TitulosPagar_Selecionados", SqlListaTitulosPagar(
        QStringLiteral("(SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA NE\n"
                       "   JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
                       "     ON BO.ID_BOLETIM_OCORRENCIA_DEV = NE.ID_BOLETIM_OCORRENCIA_DEV\n"
                       "  WHERE NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA) NOTA_DEVOLUCAO"),
        QStringLiteral("(SELECT CAST(:DATA_BASE AS TIMESTAMP) DATA_BASE) P\n"
                       "JOIN KORVA.CLAUSULA_IN CI ON CI.CHAVE = 99\n"
                       "JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = CI.NUMERO\n"
                       "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR")));
    DS_TitulosPagar_Selecionados = std::make_unique<TDataSource>(QStringLiteral("DS_TitulosPagar_Selecionados"));
    DS_TitulosPagar_Selecionados->SetDataSet(Q_TitulosPagar_Selecionados.get());

    // Makes room below the existing controls for the panel, which is 166 high, plus a small
    // margin.
    SetHeight(Height() + 170);
    Panel_Titulos_Pagar = formularios::Controle<TPanel>(this, this, "Panel_Titulos_Pagar", 0, 622, 760, 166);
    liquidacao::Rotulo(this, Panel_Titulos_Pagar, "Label_Titulos_Pagar",
                       QStringLiteral("Títulos a Pagar selecionados"), 8, 2, 300);
    CXGRID_TituloPagar = formularios::Controle<TDBGrid>(this, Panel_Titulos_Pagar, "CXGRID_TituloPagar", 8, 20, 600, 140);
    CXGRID_TituloPagar->SetReadOnly(true);
    CXGRID_TituloPagar->SetDataSource(DS_TitulosPagar_Selecionados.get());
    CXGRID_TituloPagar->AddColumn(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("Espécie"), 60);
    CXGRID_TituloPagar->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Chave"), 70);
    CXGRID_TituloPagar->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 100);
    CXGRID_TituloPagar->AddColumn(QStringLiteral("FAVORECIDO"), QStringLiteral("Favorecido"), 240);
    TColumn *valor = CXGRID_TituloPagar->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Aberto"), 110);
    // The total of the open amounts needs both this summary on the column and the footer switched
    // on below.
    valor->Summary = skSum;
    valor->SummaryFormat = QStringLiteral("#,0.00;-#,0.00");
    CXGRID_TituloPagar->Engine().SetFooter(true);
    CXGRID_TituloPagar->ColumnsChanged();
    B_AdicionaTitulo = liquidacao::Botao(this, Panel_Titulos_Pagar, "B_AdicionaTitulo", QStringLiteral("Adiciona"), 620,
                                         20, 90, 25);
    B_AdicionaTitulo->SetHint(QStringLiteral("Adicionar Titulo(s) a Pagar"));
    B_ExcluiTitulo = liquidacao::Botao(this, Panel_Titulos_Pagar, "B_ExcluiTitulo", QStringLiteral("Exclui"), 620, 50,
                                       90, 25);
    B_ExcluiTitulo->SetHint(QStringLiteral("Excluir Titulo a Pagar"));
    // Starts disabled because the list is still closed. The open and close events of the query
    // keep it in step from here on.
    B_ExcluiTitulo->SetEnabled(false);

    // Runs at each reopening, so removing the last payable also disables the button.
    Q_TitulosPagar_Selecionados->AfterOpen = [this](TDataSet *d) {
        d->FieldByName("VALOR")->DisplayFormat = QStringLiteral("##,###,##0.00");
        B_ExcluiTitulo->SetEnabled(!d->IsEmpty());
    };
    Q_TitulosPagar_Selecionados->AfterClose = [this](TDataSet *) { B_ExcluiTitulo->SetEnabled(false); };
    B_AdicionaTitulo->OnClick = [this](TObject *s) { B_AdicionaTituloClick(s); };
    B_ExcluiTitulo->OnClick = [this](TObject *s) { B_ExcluiTituloClick(s); };
}

// Reopens the list so that open amounts are calculated as of the settlement date in the header. It
// must run after each change to the rows under key 99, because the query does not notice them by
// itself.
void TF_Liquidacao_Titulo_Detalhe::AbreTitulosPagar()
{
    TQuery *pagar = Q_TitulosPagar_Selecionados.get();
    pagar->Close();
    const TField *data = Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA");
    if (data->IsNull()) {
        // Without a settlement date the parameter is null, but it still gets a type so that the
        // database knows what it is binding.
        pagar->ParamByName("DATA_BASE").Clear();
        pagar->ParamByName("DATA_BASE").SetDataType(ftDateTime);
    } else {
        pagar->ParamByName("DATA_BASE").SetAsDateTime(data->AsDateTime());
    }
    pagar->Open();
}

// Sets the compensation type's amount to the smaller of two totals, so neither side is settled for
// more than it holds. With receivables of 1,000.00 and payables of 700.00 it becomes 700.00; with
// payables of 1,300.00 it becomes 1,000.00; with no payables it becomes zero.
void TF_Liquidacao_Titulo_Detalhe::AtualizaValorCompensacao()
{
    // Read from the current receivable. When it names no compensation type, the amounts are left
    // as they are.
    const TField *compensacao = Q_Transacao_Titulo_Receber->FieldByName("TIPO_BAIXA_COMPEN_DEV_RECEBER");
    if (compensacao->IsNull())
        return;
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    // An amount still being typed is stored before the search moves to another row.
    if (tipos->State() == dsEdit)
        tipos->Post();
    // The transaction may lack a row for this type, and then there is nothing to update.
    if (!tipos->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), compensacao->AsInteger()))
        return;
    // The total is read again because the selected receivables may have changed since it was last
    // opened.
    ReabreTotal(Q_Total_Transacao_Titulo_Receber.get());
    const Currency titulos = Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->AsCurrency();
    TQuery *pagar = Q_TitulosPagar_Selecionados.get();
    // A closed or empty list counts as zero, which clears the compensation after the last payable
    // is removed.
    const Currency totalPagar =
        pagar->Active() && !pagar->IsEmpty() ? pagar->FieldByName("TOTAL_TIT_PAGAR")->AsCurrency() : Currency();
    tipos->Edit();
    tipos->FieldByName("VALOR")->SetAsCurrency(titulos >= totalPagar ? totalPagar : titulos);
    tipos->Post();
}

// Compares each title with the first one. It moves the dataset's cursor: on success it is left at
// the end, on failure at the first title of a different customer. An empty selection gives true.
bool TF_Liquidacao_Titulo_Detalhe::TitulosMesmoCliente()
{
    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    titulos->First();
    const QVariant cliente = titulos->FieldByName("CODIGO_CLIENTE")->Value();
    for (; !titulos->Eof(); titulos->Next())
        if (titulos->FieldByName("CODIGO_CLIENTE")->Value() != cliente)
            return false;
    return true;
}

// Removes one number from a key of the selection table. The open list still shows the payable
// until it is reopened.
void TF_Liquidacao_Titulo_Detalhe::ExcluiClausulaIn(int Chave, double Numero)
{
    TQuery exclui(QStringLiteral("Q_Exclui_Clausula_In"), kBase);
    exclui.SQL().SetText(
        QStringLiteral("DELETE /*PRG #6025*/ FROM KORVA.CLAUSULA_IN WHERE CHAVE = :chave AND NUMERO = :numero"));
    exclui.ParamByName("chave").SetAsInteger(Chave);
    exclui.ParamByName("numero").SetAsFloat(Numero);
    exclui.ExecSQL();
}

// Lets the user choose payables limited to one customer, company and currency, then reopens the
// list however the dialog ends. The guards are destroyed in reverse order, so the picker is freed
// before the list is read again.
void TF_Liquidacao_Titulo_Detalhe::AdicionaTitulosPagar(double Cliente, int Empresa, int Moeda)
{
    struct Reabre {
        TF_Liquidacao_Titulo_Detalhe *d;
        ~Reabre()
        {
            // An exception must not leave a destructor, as that would end the program, so a failed
            // reopening is swallowed here and the list may remain closed.
            try {
                d->AbreTitulosPagar();
            } catch (const Exception &) {
            }
        }
    } reabre{this};
    // The pointer turns null if the form is destroyed elsewhere, so the guard does not hold a
    // dangling address.
    QPointer<TF_AdicionarTituloPagar> picker = new TF_AdicionarTituloPagar(this);
    struct Libera {
        QPointer<TF_AdicionarTituloPagar> &f;
        ~Libera() { TComponent::Free(f.data()); }
    } libera{picker};
    // The restrictions are set before the dialog is shown, as ShowModal returns only once the user
    // has finished.
    picker->SetCodigoCliente(Cliente);
    picker->SetEmpresa(Empresa);
    picker->SetMoeda(Moeda);
    picker->SetdataBase(Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->AsDateTime());
    picker->ShowModal();
}

void TF_Liquidacao_Titulo_Detalhe::B_AdicionaTituloClick(TObject *)
{
    // The customer's code is taken from a single title below, which is valid only if the others
    // share it.
    if (!TitulosMesmoCliente()) {
        MessageDlg(QStringLiteral("Não permitido os \"Títulos &Selecionados\" não são do mesmo Cliente"), mtWarning,
                   mbOK);
        return;
    }
    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    // The check above runs to the end of the dataset, so the cursor is put back on a title before
    // its fields are read.
    if (titulos->Eof())
        titulos->Last();
    AdicionaTitulosPagar(titulos->FieldByName("CODIGO_CLIENTE")->AsFloat(),
                         titulos->FieldByName("CODIGO_EMPRESA")->AsInteger(),
                         titulos->FieldByName("CODIGO_INDICE")->AsInteger());
    AtualizaValorCompensacao();
}

void TF_Liquidacao_Titulo_Detalhe::B_ExcluiTituloClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Confirmar Exclusão do Titulo Selecionado?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    TQuery *pagar = Q_TitulosPagar_Selecionados.get();
    if (!pagar->Active() || pagar->IsEmpty())
        return;
    // The payable is removed first, then the list is read again and the amount recalculated from
    // it; another order would calculate with the old total.
    ExcluiClausulaIn(99, pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat());
    AbreTitulosPagar();
    AtualizaValorCompensacao();
}

// Offers compensation when a selected customer has open payables. True lets the caller go on, also
// when nothing was found or the user declined. False is returned only when the user accepted but
// the titles differ in customer, company or currency.
bool TF_Liquidacao_Titulo_Detalhe::OfereceCompensacao()
{
    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    TQuery abertos(QStringLiteral("Q_Titulos_Pagar_Abertos"), kBase);
    // Only positive open amounts are added, so a negative one does not hide a debt: 100.00 and
    // -30.00 give 100.00, not 70.00. NVL turns no rows at all into zero.
    abertos.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ NVL(SUM(X.VALOR), 0) TOTAL\n"
        "  FROM (SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TP.SEQUENCIAL_TITULO_PAGAR) VALOR\n"
        "          FROM KORVA_FIN.TITULO_PAGAR TP\n"
        "          JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO\n"
        "          JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = TP.CODIGO_FORNECEDOR\n"
        "         WHERE E.ID_ENTIDADE = :codigo_cliente) X\n"
        " WHERE X.VALOR > 0"));
    QString cliente, descricao;
    for (titulos->First(); !titulos->Eof(); titulos->Next()) {
        // Titles without the financial compensation flag do not prompt the question.
        if (titulos->FieldByName("UTILIZA_COMPENSACAO_FINANCEIRA")->AsInteger() != 1)
            continue;
        // The query is closed before taking the next title's customer, and the loop ends at the
        // first one with an open amount.
        abertos.Close();
        abertos.ParamByName("codigo_cliente").SetAsFloat(titulos->FieldByName("CODIGO_CLIENTE")->AsFloat());
        abertos.Open();
        if (abertos.FieldByName("TOTAL")->AsCurrency() > Currency()) {
            cliente = QString::number(titulos->FieldByName("CODIGO_CLIENTE")->AsInteger());
            descricao = titulos->FieldByName("DESCRICAO_TITULO")->AsString();
            break;
        }
    }
    if (cliente.isEmpty())
        return true;
    if (MessageDlg(QStringLiteral("Identificamos que o Cliente ") + cliente + QStringLiteral(" - ") + descricao +
                       QStringLiteral(" possui Títulos a Pagar abertos. Deseja compensá-los?"),
                   mtConfirmation, mbYesNo) != mrYes)
        return true;

    // The order decides which message appears when a title differs in several ways: customer
    // first, then company, then currency.
    const struct {
        const char *campo;
        const char *mensagem;
    } regras[] = {
        {"CODIGO_CLIENTE", "Operação não permitida! Os Títulos selecionados não são do mesmo Cliente!"},
        {"CODIGO_EMPRESA", "Operação não permitida! Os Títulos selecionados não são da mesma Empresa!"},
        {"CODIGO_INDICE", "Operação não permitida! Os Títulos selecionados não são da mesma Moeda!"},
    };
    // The search above may have stopped at any title, so the comparison starts again from the
    // first, whose values are the reference.
    titulos->First();
    QVariantList primeiro;
    for (const auto &r : regras)
        primeiro << titulos->FieldByName(r.campo)->Value();
    for (; !titulos->Eof(); titulos->Next()) {
        for (int i = 0; i < 3; ++i) {
            if (titulos->FieldByName(regras[i].campo)->Value() != primeiro.at(i)) {
                MessageDlg(QString::fromUtf8(regras[i].mensagem), mtWarning, mbOK);
                return false;
            }
        }
    }
    // The loop left the cursor at the end. The titles agree in the three values, so the last one
    // can supply them.
    titulos->Last();
    AdicionaTitulosPagar(titulos->FieldByName("CODIGO_CLIENTE")->AsFloat(),
                         titulos->FieldByName("CODIGO_EMPRESA")->AsInteger(),
                         titulos->FieldByName("CODIGO_INDICE")->AsInteger());
    AtualizaValorCompensacao();
    return true;
}

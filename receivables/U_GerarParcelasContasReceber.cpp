/*
 * Creates further receivable titles by copying the one current in the new-titles list, as a dialog
 * the opener first puts in simple or contract mode. Both modes share the quantity, the fixed or
 * projected due-date choice and the model title's value; contract mode also demands that quantity
 * times that value equal the contract's. Leaving the quantity field gives an early check, and the
 * OK button repeats it before writing. OK then saves pending edits of the model, derives the next
 * number and inserts one title per pass, each in its own unit of work. The key of the latest copy
 * stays in v_new_sequencial.
 */
#include "receivables/U_GerarParcelasContasReceber.h"

#include "forms-base/C_Global_Form.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "receivables/ConsultaReceber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <memory>

TF_GerarParcelasContasReceber *F_GerarParcelasContasReceber = nullptr;

using formularios::Controle;

using receber::Consulta;
using receber::Liga;

namespace {

// A SQL comment, so it travels with the statement text without affecting its result.
const QString PRG = QStringLiteral("/*PRG #6085*/");

// The columns an installment copies from its model.
const char *const ColunasCopiadas =
    "SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE,\n"
    "  SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR,\n"
    "  SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA,\n"
    "  VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE, USUARIO_REABERTURA,\n"
    "  DATA_REABERTURA, NUMERO_TITULO_BANCO, DATA_COMISSAO, ABATIMENTO, DESPESAS, NUMERO_COBRANCA,\n"
    "  NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO,\n"
    "  SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA,\n"
    "  VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE_EMITENTE,\n"
    "  CODIGO_OBJETO_CUSTO";

} // namespace

// Splits a title number at its first two separators. With "-" as separator, "1234/2-A" gives
// prefix "1234", installment "2" and suffix "A"; without a separator in it, the whole number is
// the installment and the prefix stays empty.
TNumeroParcela DivideNumeroTitulo(const QString &NumeroTitulo, const QString &Separador)
{
    QString numero = NumeroTitulo;
    // Slashes become hyphens first, so that one second replacement turns both marks into the
    // company's separator.
    numero.replace(u'/', u'-');
    numero.replace(QStringLiteral("-"), Separador);
    TNumeroParcela r;
    // An empty separator is handled apart because searching for an empty string succeeds at
    // position 0, which would pass for a real split.
    const int primeiro = Separador.isEmpty() ? -1 : int(numero.indexOf(Separador));
    const int inicio = primeiro < 0 ? 0 : primeiro + int(Separador.size());
    const int segundo = Separador.isEmpty() || primeiro < 0 ? -1 : int(numero.indexOf(Separador, inicio));
    r.Prefixo = primeiro < 0 ? QString() : numero.left(primeiro);
    if (segundo < 0) {
        r.Parcela = numero.mid(inicio).trimmed();
    } else {
        r.Parcela = numero.mid(inicio, segundo - inicio).trimmed();
        // Only the second separator ends the installment; further ones remain in the suffix, so
        // "1-2-3-4" leaves "3-4".
        r.Sufixo = numero.mid(segundo + int(Separador.size()));
    }
    // "1234-" has nothing after its separator and counts as installment 1, so the first copy
    // becomes number 2.
    if (r.Parcela.isEmpty())
        r.Parcela = QStringLiteral("1");
    return r;
}

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_GerarParcelasContasReceber"));
    SetCaption(QStringLiteral("Gerar Parcelas Contas Receber"));
    SetBounds(0, 0, 420, 300);
    B_OK = BotaoFerramenta(this, ToolBar1, "B_OK", "&OK", "Grava e fecha a tela", 67);
    ToolBar1->Arrange();

    Label1 = Controle<TLabel>(this, this, "Label1", 16, 56, 80, 16, "Parcelas");
    Edit1 = Controle<TEdit>(this, this, "Edit1", 100, 52, 60, 22);
    AdrockRadioGroup1 = Controle<TRadioGroup>(this, this, "AdrockRadioGroup1", 16, 84, 180, 64);
    // The order matters: index 0 keeps the due date and index 1 projects it by days, and the other
    // methods test these positions.
    AdrockRadioGroup1->SetItems({QStringLiteral("Fixo"), QStringLiteral("Projeção Dias")});
    Label2 = Controle<TLabel>(this, this, "Label2", 210, 100, 50, 16, "Prazo");
    Edit2 = Controle<TEdit>(this, this, "Edit2", 262, 96, 60, 22);
    Edit2->SetText(QStringLiteral("30"));
    Label3 = Controle<TLabel>(this, this, "Label3", 210, 100, 120, 16);
    Label4 = Controle<TLabel>(this, this, "Label4", 16, 160, 140, 16, "Valor Parcela");
    Label7 = Controle<TLabel>(this, this, "Label7", 160, 160, 140, 16);
    Label6 = Controle<TLabel>(this, this, "Label6", 16, 184, 140, 16, "Valor Contrato");
    DBText1 = Controle<TDBText>(this, this, "DBText1", 160, 184, 140, 16);
    DBText1->SetDataField(QStringLiteral("VALOR"));
    Label5 = Controle<TLabel>(this, this, "Label5", 16, 208, 140, 16, "Valor Total Parcela");
    Label8 = Controle<TLabel>(this, this, "Label8", 160, 208, 140, 16);

    AdrockRadioGroup1->OnClick = [this](TObject *s) { AdrockRadioGroup1Click(s); };
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    // The handler already present is copied before OnShow is replaced, so it still runs, and runs
    // before this form's own step.
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
}

// Copies the model without a contract. It also undoes what an earlier contract mode left: the
// source pointer, the data binding and the four visible contract controls.
void TF_GerarParcelasContasReceber::ModoSimples()
{
    m_contrato = nullptr;
    DBText1->SetDataSource(nullptr);
    for (TControl *c : {static_cast<TControl *>(Label5), static_cast<TControl *>(Label8),
                        static_cast<TControl *>(Label6), static_cast<TControl *>(DBText1)})
        c->SetVisible(false);
    AdrockRadioGroup1->SetItemIndex(1);
    // Called directly so that the term controls match the index just set by code.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
    Edit1->SetText(QStringLiteral("1"));
}

// Ties the installments to the contract's VALOR. The source is kept by pointer and read again at
// each check, so it must outlive the use of the form and have an open dataset by then. The
// quantity keeps whatever text it had.
void TF_GerarParcelasContasReceber::ModoContrato(TDataSource *Contrato)
{
    m_contrato = Contrato;
    DBText1->SetDataSource(Contrato);
    for (TControl *c : {static_cast<TControl *>(Label5), static_cast<TControl *>(Label8),
                        static_cast<TControl *>(Label6), static_cast<TControl *>(DBText1)})
        c->SetVisible(true);
    AdrockRadioGroup1->SetItemIndex(0);
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

// Clears the key left by an earlier showing, so a value found afterwards comes from this one.
void TF_GerarParcelasContasReceber::FormShow(TObject *)
{
    v_new_sequencial = 0;
}

void TF_GerarParcelasContasReceber::AdrockRadioGroup1Click(TObject *)
{
    // Label2 and Label3 sit at the same position, so exactly one of them may be visible.
    const bool fixo = AdrockRadioGroup1->ItemIndex() == 0;
    Label3->SetVisible(fixo);
    Edit2->SetVisible(!fixo);
    Label2->SetVisible(!fixo);
}

// Raises instead of returning zero when the contract is absent or closed, so no comparison is made
// against a value that was not read.
Currency TF_GerarParcelasContasReceber::ValorContrato() const
{
    TDataSet *d = m_contrato ? m_contrato->DataSet() : nullptr;
    if (!d || !d->Active())
        throw Exception(QStringLiteral("O contrato das parcelas não está disponível."));
    return d->FieldByName("VALOR")->AsCurrency();
}

// Needs the new-titles list to exist with its dataset on the model title; the value is read afresh
// on each call.
Currency TF_GerarParcelasContasReceber::ValorModelo() const
{
    return F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName("VALOR")->AsCurrency();
}

void TF_GerarParcelasContasReceber::FocaQuantidade()
{
    if (Edit1->CanFocus())
        Edit1->SetFocus();
}

// Early feedback only: it writes nothing, and the OK button makes its own checks. A model of
// 100.00 with 12 installments totals 1,200.00, which contract mode shows and compares. Text that
// is not a whole number makes StrToInt raise.
void TF_GerarParcelasContasReceber::Edit1Exit(TObject *)
{
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, mbOK);
        FocaQuantidade();
        return;
    }
    Label4->SetVisible(true);
    const Currency total = ValorModelo() * StrToInt(Edit1->Text().trimmed());
    if (EmContrato()) {
        Label8->SetCaption(FormatCurr(QStringLiteral("##,###,##0.00"), total));
        if (ValorContrato() != total) {
            MessageDlg(QStringLiteral("Valor total parcelas diferente do valor do contrato !"), mtError, mbOK);
            FocaQuantidade();
        }
    }
}

// Everything that can be checked on the whole request comes before the loop; the duplicate check
// needs each generated number and so runs inside it.
void TF_GerarParcelasContasReceber::B_OKClick(TObject *)
{
    // 1
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, mbOK);
        FocaQuantidade();
        return;
    }
    // Converted before the confirmation, so an invalid quantity raises before anything is asked or
    // saved.
    const std::int64_t quantidade = StrToInt(Edit1->Text().trimmed());
    // 2
    if (MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), mtInformation, mbYesNo) != mrYes)
        return;
    TF_Titulo_Receber_Novo *lista = F_Titulo_Receber_Novo;
    TQuery *modelo = lista->Q_Titulo_Receber;
    // Pending edits must be saved through this form before the loop, because the copies are
    // selected from the table and would otherwise carry the old values. Its date field also
    // supplies the starting due date.
    TF_Titulo_Receber_Novo_Detalhe *detalhe = lista->F_Titulo_Receber_Novo_Detalhe;
    // 3
    if (modelo->State() == dsEdit || modelo->State() == dsInsert)
        detalhe->Grava();
    // 4
    if (EmContrato() && ValorContrato() != ValorModelo() * quantidade) {
        MessageDlg(QStringLiteral("Valor total parcelas diferente do valor do contrato !"), mtError, mbOK);
        FocaQuantidade();
        return;
    }
    // In a contract the model itself is the first installment: 12 installments need 11 copies, and
    // 1 needs none. In simple mode the quantity counts new titles besides the model.
    const std::int64_t titulos = EmContrato() ? quantidade - 1 : quantidade;
    // 5
    TDateTime vencimento = detalhe->AdrockDBDateTimeEdit2->Date();
    // Kept as text and later bound as untyped text, so the model's key never passes through a
    // floating-point value here.
    const QVariant chaveModelo = modelo->FieldByName("CHAVE")->AsString();
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    TNumeroParcela numero;
    std::int64_t parcela = 0;
    // 6
    for (std::int64_t k = 1; k <= titulos; ++k) {
        // The projection accumulates from one pass to the next: with 30 days, a start of 10 June
        // gives 10 July, then 9 August. In fixed mode each copy keeps the starting date.
        if (AdrockRadioGroup1->ItemIndex() == 1)
            vencimento = IncDay(vencimento, int(StrToInt(Edit2->Text().trimmed())));
        // Taken before the duplicate check and outside the unit of work. A sequence value is not
        // given back, so a refused or failed installment leaves a gap in the keys.
        auto sequencia = Consulta(QStringLiteral("select %1 korva_fin.sq_titulo_receber.nextval sequencial from dual").arg(PRG));
        sequencia->Open();
        v_new_sequencial = sequencia->FieldByName("sequencial")->AsFloat();
        // The stored number is split on the first pass only; later passes just count on. The left
        // join still returns the title when its company has no parameters row.
        if (k == 1) {
            auto divide = Consulta(PRG + QStringLiteral(
                " SELECT T.NUMERO_TITULO, P.SEPARADOR_SUFIXO_PARCELA\n"
                "   FROM KORVA_FIN.TITULO_RECEBER T\n"
                "   LEFT JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
                "  WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"));
            divide->ParamByName(QStringLiteral("SEQUENCIAL")).SetAsUntypedText(chaveModelo.toString());
            divide->Open();
            numero = DivideNumeroTitulo(divide->FieldByName("NUMERO_TITULO")->AsString(),
                                        divide->FieldByName("SEPARADOR_SUFIXO_PARCELA")->AsString());
            std::int64_t atual = 0;
            // Counting continues from the model: installment "2" makes the first copy 3 and the
            // next 4. An installment that is not a number starts the copies at 1.
            parcela = TryStrToInt(numero.Parcela, atual) ? atual + 1 : 1;
        } else {
            ++parcela;
        }
        v_numero_titulo = FormataNumeroTituloReceber(modelo->FieldByName("CODIGO_EMPRESA")->AsFloat(), numero.Prefixo,
                                                     double(parcela), QString(), QString());
        auto duplicado = Consulta(PRG + QStringLiteral(
            " SELECT COUNT(*) QTDE FROM KORVA_FIN.TITULO_RECEBER\n"
            "  WHERE NUMERO_TITULO = :numero_titulo AND CODIGO_EMPRESA = :codigo_empresa\n"
            "    AND SEQUENCIAL_ESPECIE_TITULO = :sequencial_especie_titulo AND DATA_EMISSAO = :data_emissao\n"
            "    AND CODIGO_CLIENTE = :codigo_cliente"));
        duplicado->ParamByName(QStringLiteral("numero_titulo")).SetAsString(v_numero_titulo);
        Liga(duplicado.get(), "codigo_empresa", modelo->FieldByName("CODIGO_EMPRESA"));
        Liga(duplicado.get(), "sequencial_especie_titulo", modelo->FieldByName("SEQUENCIAL_ESPECIE_TITULO"));
        Liga(duplicado.get(), "data_emissao", modelo->FieldByName("DATA_EMISSAO"));
        Liga(duplicado.get(), "codigo_cliente", modelo->FieldByName("CODIGO_CLIENTE"));
        duplicado->Open();
        if (duplicado->FieldByName("QTDE")->AsInteger() > 0) {
            MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, "
                                      "cliente, data emissão, espécie e empresa!"),
                       mtWarning, mbOK);
            // Stops at the first number already taken. If the third copy is refused, the two
            // before it have already been through their own commits and are not undone here.
            return;
        }
        // Each installment is kept on its own, with its key in the list of
        // new titles; inside an opener's transaction it joins it.
        try {
            TUnitOfWork unidade(db);
            AdicionaClausulaIn(33, v_new_sequencial);
            // The same column list fills both places of %1, which keeps the target and source
            // columns in step. Key, number and due dates are left out of it because they are
            // supplied as parameters, and one parameter sets both the original and the current due
            // date. VALOR is copied whole, not divided by the quantity.
            auto copia = Consulta(PRG + QStringLiteral(
                " INSERT INTO KORVA_FIN.TITULO_RECEBER\n"
                "  (SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, NUMERO_TITULO,\n  %1)\n"
                " SELECT :SEQUENCIAL_TITULO_RECEBER, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :PARCELA,\n  %1\n"
                "   FROM KORVA_FIN.TITULO_RECEBER\n"
                "  WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL").arg(QString::fromLatin1(ColunasCopiadas)));
            copia->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(v_new_sequencial);
            // The due date goes as a date, never as text a server setting
            // could read another way.
            copia->ParamByName(QStringLiteral("DATA_VENCIMENTO")).SetAsDateTime(vencimento.DateOnly());
            copia->ParamByName(QStringLiteral("PARCELA")).SetAsString(v_numero_titulo);
            copia->ParamByName(QStringLiteral("SEQUENCIAL")).SetAsUntypedText(chaveModelo.toString());
            copia->ExecSQL();
            unidade.Commit();
        } catch (...) {
            // Unwinding has already destroyed the unit of work when this runs. The key is cleared
            // so that it does not name a title whose insert failed, and the error goes on to the
            // caller.
            v_new_sequencial = 0;
            throw;
        }
    }
    // 7
    MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), mtWarning, mbOK);
    // Nothing here closes the form; the focus returns to the quantity.
    FocaQuantidade();
}

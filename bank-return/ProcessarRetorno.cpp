#include "bank-return/ProcessarRetorno.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Query.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Progress.h"

namespace korvaretorno {

namespace {

const QString AvisoRemessa = QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");

void Numero(TField *campo, const std::optional<std::int64_t> &valor)
{
    if (valor)
        campo->SetAsLargeInt(*valor);
    else
        campo->Clear();
}

void Data(TField *campo, const std::optional<TDateTime> &valor)
{
    if (valor)
        campo->SetAsDateTime(*valor);
    else
        campo->Clear();
}

void GravaLinha(TQuery &q, const TLinhaRetorno &r)
{
    q.Append();
    q.FieldByName(u"ID")->SetAsLargeInt(r.ID);
    q.FieldByName(u"FORNECEDOR")->SetAsString(r.FORNECEDOR);
    Numero(q.FieldByName(u"BANCO"), r.BANCO);
    q.FieldByName(u"AGENCIA")->SetAsString(r.AGENCIA);
    q.FieldByName(u"DIGITO_AGENCIA")->SetAsString(r.DIGITO_AGENCIA);
    Numero(q.FieldByName(u"CONTA_CORRENTE"), r.CONTA_CORRENTE);
    q.FieldByName(u"DIGITO_CONTA_CORRENTE")->SetAsString(r.DIGITO_CONTA_CORRENTE);
    q.FieldByName(u"CAMPO_TOTAL")->SetAsString(r.CAMPO_TOTAL);
    q.FieldByName(u"NUMERO_PAGAMENTO")->SetAsString(r.NUMERO_PAGAMENTO);
    q.FieldByName(u"VALOR_DOCUMENTO")->SetAsCurrency(r.VALOR_DOCUMENTO);
    q.FieldByName(u"VALOR_PAGAMENTO")->SetAsCurrency(r.VALOR_PAGAMENTO);
    Numero(q.FieldByName(u"TIPO_DOCUMENTO"), r.TIPO_DOCUMENTO);
    Numero(q.FieldByName(u"FORMA_PAGAMENTO"), r.FORMA_PAGAMENTO);
    static const char16_t *const ocorrencias[] = {u"IR1", u"IR2", u"IR3", u"IR4", u"IR5"};
    for (int i = 0; i < 5; ++i) q.FieldByName(ocorrencias[i])->SetAsString(r.IR[size_t(i)]);
    q.FieldByName(u"TIPO")->SetAsString(r.TIPO);
    q.FieldByName(u"NUMERO_TITULO")
        ->SetAsString(r.NUMERO_TITULO ? QString::number(*r.NUMERO_TITULO) : QString());
    Numero(q.FieldByName(u"ID_TITULO_PAGAR_MODALIDADE"), r.ID_TITULO_PAGAR_MODALIDADE);
    Data(q.FieldByName(u"DATA_VENCIMENTO"), r.DATA_VENCIMENTO);
    if (r.Veredito) {
        q.FieldByName(u"SITUACAO")->SetAsString(r.SITUACAO);
        Data(q.FieldByName(u"DATA_PAGAMENTO"), r.DATA_PAGAMENTO);
    }
    if (r.AGENDAMENTO) q.FieldByName(u"AGENDAMENTO")->SetAsInteger(*r.AGENDAMENTO);
    Numero(q.FieldByName(u"CODIGO_BANCO"), r.CODIGO_BANCO);
    q.Post();
}

void AplicaEstado(TF_Processar_Retorno *form, const TEstadoRetorno &estado)
{
    if (estado.Legenda) form->Label8->SetCaption(*estado.Legenda);
    if (estado.TipoRetorno) form->Tipo_Retorno = *estado.TipoRetorno;
    if (estado.Processa) form->b_processa->SetEnabled(*estado.Processa);
}

} // namespace

std::optional<TItemRetorno> LocalizaItemRetorno(const TLeiauteRetornoCnab240 &leiaute, std::int64_t chave,
                                                bool transferencia)
{
    TQuery busca(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base"));
    busca.SQL().SetLines(transferencia ? leiaute.SqlTransferencia : leiaute.SqlItem);
    busca.ParamByName(u"sequencial").SetAsLargeInt(chave);
    busca.Open();
    if (busca.IsEmpty()) return std::nullopt;
    TItemRetorno item;
    if (!busca.Fields(1)->IsNull()) item.SequencialTituloPagar = busca.Fields(1)->AsLargeInt();
    if (!transferencia && !busca.Fields(2)->IsNull()) item.IdTituloPagarModalidade = busca.Fields(2)->AsLargeInt();
    return item;
}

void ProcessaRetornoCnab240(TF_Processar_Retorno **variavel, const TLeiauteRetornoCnab240 &leiaute)
{
    TF_Processar_Retorno *form = *variavel;
    TQuery &lista = *form->Q_Retorno;
    lista.Close();
    lista.Open();
    if (!lista.IsEmpty()) lista.Delete();

    const QStringList linhas = ReadBankFile(form->Edit2->Text());
    form->repaint();

    TLeituraRetornoCnab240 leitura(
        leiaute,
        [&leiaute, progresso = std::make_shared<TProgress>(QStringLiteral("Lendo o arquivo de retorno"))](std::int64_t chave, bool transferencia) { progresso->Step(); return LocalizaItemRetorno(leiaute, chave, transferencia); },
        [&lista](const TLinhaRetorno &r) { GravaLinha(lista, r); });
    try {
        leitura.Processa(linhas);
    } catch (...) {
        // What the run had already set in the form stays, as it would have
        // been set record by record.
        AplicaEstado(form, leitura.Estado());
        throw;
    }
    AplicaEstado(form, leitura.Estado());
    if (leitura.Estado().RemessaRecusada) {
        MessageDlg(AvisoRemessa, mtWarning, mbOK);
        return;
    }
    lista.First();
}

} // namespace korvaretorno

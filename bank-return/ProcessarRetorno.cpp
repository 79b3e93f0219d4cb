#include "bank-return/ProcessarRetorno.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Query.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Progress.h"

#include <unordered_map>

namespace korvaretorno {

namespace {

// Records whose items are read with one statement.
constexpr int RegistrosPorBloco = 1000;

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
    if (!r.CGC.isEmpty()) q.FieldByName(u"CGC")->SetAsString(r.CGC);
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
    q.FieldByName(u"NUMERO_TITULO")->SetAsString(r.NUMERO_TITULO);
    Numero(q.FieldByName(u"ID_TITULO_PAGAR_MODALIDADE"), r.ID_TITULO_PAGAR_MODALIDADE);
    Data(q.FieldByName(u"DATA_VENCIMENTO"), r.DATA_VENCIMENTO);
    if (r.Veredito) {
        q.FieldByName(u"SITUACAO")->SetAsString(r.SITUACAO);
        Data(q.FieldByName(u"DATA_PAGAMENTO"), r.DATA_PAGAMENTO);
    }
    if (r.AGENDAMENTO) q.FieldByName(u"AGENDAMENTO")->SetAsInteger(*r.AGENDAMENTO);
    if (r.PROCESSAR) q.FieldByName(u"PROCESSAR")->SetAsInteger(*r.PROCESSAR);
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

namespace {

// The item lookups of one run. The reader announces the keys of each block of
// records: they are read with one statement per kind of item, and each record
// then takes what its own lookup would have found (at most one row: the key
// is the table's primary key). A key not announced, and every key of a block
// whose statement failed, is looked up alone, by a statement the server
// parses and plans once a run, so an error still reaches the user from the
// record whose lookup meets it.
class TLocalizaItens {
public:
    explicit TLocalizaItens(const TLeiauteRetornoCnab240 &leiaute)
        : m_item(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base")),
          m_transferencia(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base")),
          m_itemBloco(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base")),
          m_transferenciaBloco(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base"))
    {
        m_item.SQL().SetLines(leiaute.SqlItem);
        m_item.Prepare();
        m_transferencia.SQL().SetLines(leiaute.SqlTransferencia);
        m_transferencia.Prepare();
        m_itemBloco.SQL().SetLines(leiaute.SqlItemBloco);
        m_itemBloco.Prepare();
        m_transferenciaBloco.SQL().SetLines(leiaute.SqlTransferenciaBloco);
        m_transferenciaBloco.Prepare();
    }

    void Antecipa(const std::vector<TChaveRetorno> &chaves)
    {
        for (const bool transferencia : {false, true}) {
            TBloco &bloco = m_blocos[transferencia];
            bloco.clear();
            QString lista;
            for (const TChaveRetorno &c : chaves) {
                if (c.Transferencia != transferencia || !bloco.try_emplace(c.Chave).second) continue;
                lista += lista.isEmpty() ? QLatin1Char('{') : QLatin1Char(',');
                lista += QString::number(c.Chave);
            }
            if (lista.isEmpty()) continue;
            lista += QLatin1Char('}');
            TQuery &busca = transferencia ? m_transferenciaBloco : m_itemBloco;
            if (busca.SQL().IsEmpty()) {
                bloco.clear();
                continue;
            }
            try {
                busca.ParamByName(u"sequencial").SetAsUntypedText(lista);
                busca.Open();
                for (; !busca.Eof(); busca.Next()) {
                    auto achado = bloco.find(busca.Fields(0)->AsLargeInt());
                    if (achado == bloco.end() || achado->second) continue;   // the first row, as a lookup's
                    achado->second = Item(busca, transferencia);
                }
                busca.Close();
            } catch (const EDatabaseError &) {
                busca.Close();
                bloco.clear();
            }
        }
    }

    std::optional<TItemRetorno> operator()(std::int64_t chave, bool transferencia)
    {
        const TBloco &bloco = m_blocos[transferencia];
        if (const auto achado = bloco.find(chave); achado != bloco.end()) return achado->second;
        TQuery &busca = transferencia ? m_transferencia : m_item;
        busca.ParamByName(u"sequencial").SetAsLargeInt(chave);
        busca.Open();
        std::optional<TItemRetorno> item;
        if (!busca.IsEmpty()) item = Item(busca, transferencia);
        busca.Close();
        return item;
    }

private:
    // The item of the current row: the columns after the first.
    static TItemRetorno Item(const TQuery &busca, bool transferencia)
    {
        TItemRetorno item;
        if (!busca.Fields(1)->IsNull()) item.SequencialTituloPagar = busca.Fields(1)->AsLargeInt();
        if (!transferencia && !busca.Fields(2)->IsNull())
            item.IdTituloPagarModalidade = busca.Fields(2)->AsLargeInt();
        return item;
    }

    // The keys of the block announced last: what each one's lookup finds.
    using TBloco = std::unordered_map<std::int64_t, std::optional<TItemRetorno>>;

    TQuery m_item;
    TQuery m_transferencia;
    TQuery m_itemBloco;
    TQuery m_transferenciaBloco;
    TBloco m_blocos[2];
};

} // namespace

std::optional<TItemRetorno> LocalizaItemRetorno(const TLeiauteRetornoCnab240 &leiaute, std::int64_t chave,
                                                bool transferencia)
{
    return TLocalizaItens(leiaute)(chave, transferencia);
}

namespace {

// The run every return processor shares: empties the list, reads the file
// named in Edit2 and repaints; `le` then fills the list through the sink.
// What the reading had set in the form is left there, also when it stops on
// an error, as it would have been set record by record.
void ExecutaRetorno(TF_Processar_Retorno *form,
                    const std::function<void(QStringList &, const TGravaLinhaRetorno &)> &le,
                    const std::function<TEstadoRetorno()> &estado)
{
    TQuery &lista = *form->Q_Retorno;
    lista.Close();
    lista.Open();
    if (!lista.IsEmpty()) lista.Delete();

    QStringList linhas = ReadBankFile(form->Edit2->Text());
    form->repaint();

    // The host's grid shows the list once, when the run has filled it (or
    // has stopped on an error).
    lista.DisableControls();
    try {
        le(linhas, [&lista](const TLinhaRetorno &r) { GravaLinha(lista, r); });
    } catch (...) {
        AplicaEstado(form, estado());
        lista.EnableControls();
        throw;
    }
    lista.EnableControls();
    const TEstadoRetorno final = estado();
    AplicaEstado(form, final);
    if (final.RemessaRecusada) {
        MessageDlg(AvisoRemessa, mtWarning, mbOK);
        return;
    }
    lista.First();
}

} // namespace

void ProcessaRetornoCnab240(TF_Processar_Retorno **variavel, const TLeiauteRetornoCnab240 &leiaute)
{
    std::optional<TLocalizaItens> localiza;
    std::optional<TLeituraRetornoCnab240> leitura;
    ExecutaRetorno(
        *variavel,
        [&](QStringList &linhas, const TGravaLinhaRetorno &grava) {
            localiza.emplace(leiaute);
            leitura.emplace(
                leiaute,
                [&localiza, progresso = std::make_shared<TProgress>(QStringLiteral("Lendo o arquivo de retorno"))](
                    std::int64_t chave, bool transferencia) {
                    progresso->Step();
                    return (*localiza)(chave, transferencia);
                },
                grava);
            leitura->Antecipa(
                [&localiza](const std::vector<TChaveRetorno> &chaves) { localiza->Antecipa(chaves); },
                RegistrosPorBloco);
            // The lines go as they are read: the rows take their place in memory.
            leitura->Processa(std::move(linhas));
        },
        [&leitura] { return leitura ? leitura->Estado() : TEstadoRetorno(); });
}

void ProcessaRetornoBanco(TF_Processar_Retorno **variavel, const TCriaLeituraRetorno &cria)
{
    std::unique_ptr<TLeituraRetornoBanco> leitura;
    ExecutaRetorno(
        *variavel,
        [&](QStringList &linhas, const TGravaLinhaRetorno &grava) {
            leitura = cria(*variavel, grava);
            leitura->Processa(linhas);
        },
        [&leitura] { return leitura ? leitura->Estado() : TEstadoRetorno(); });
}

} // namespace korvaretorno

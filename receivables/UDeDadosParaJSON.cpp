/*
 * Builds five lookup lists from constant tables when the program loads and frees them when it
 * unloads. The tables come in two shapes: Linha rows pair a dataset column with a JSON member,
 * while Chave rows hold only a member name and its type. Two templates turn them into lists, and
 * the single object unidade runs them all in its constructor and undoes them in its destructor.
 * Readers get the lists through the global pointers, which are to const.
 */
#include "receivables/UDeDadosParaJSON.h"

// Null is a constant initializer, so the pointers are null before any constructor runs and
// unidade's later assignment is not overwritten. The order of static construction across source
// files is not fixed, so another file's static object may still find them null.
const TListaCamposJSON *CamposTituloJSON = nullptr;
const TListaCamposJSON *CamposImpressaoJSON = nullptr;
const TListaCamposJSON *CamposCedenteJSON = nullptr;
const TListaCamposJSON *CamposContaJSON = nullptr;
const TListaCamposJSON *CamposConvenioJSON = nullptr;

namespace {

// Plain character pointers keep the tables constexpr, so they are ready before unidade's
// constructor reads them.
struct Linha {
    const char *coluna;   // empty: no column feeds the member
    const char *membro;
    TJSONTipoCampo tipo;
};

// The registration request's members, in the order the service reads them.
constexpr Linha kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
};

// A table of its own gives the print type its own list, so a reader of the title list does not
// meet it there.
constexpr Linha kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

// The cedente, account and agreement lists name only the service's members.
struct Chave {
    // This name becomes the list key, not a column or member name of the entry.
    const char *nome;
    TJSONTipoCampo tipo;
};

constexpr Chave kCedente[] = {
    {"CedenteRazaoSocial", tpString}, {"CedenteNomeFantasia", tpString}, {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString}, {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString}, {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString}, {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr Chave kConta[] = {
    {"ContaCodigoBanco", tpString}, {"ContaAgencia", tpString}, {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString}, {"ContaNumeroDV", tpString}, {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString}, {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr Chave kConvenio[] = {
    {"ConvenioNumero", tpString}, {"ConvenioDescricao", tpString}, {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString}, {"ConvenioPadraoCNAB", tpString}, {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString}, {"ConvenioUtilizaVan", tpBoolean}, {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger}, {"ConvenioApiId", tpString}, {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString}, {"ConvenioEstacao", tpString}, {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N is deduced from the table, so a row added to it reaches the list with no count to update.
template <std::size_t N>
TListaCamposJSON *ListaDeColunas(const Linha (&linhas)[N])
{
    // The key is the column name, so all rows without a column share the empty key. Such a row can
    // be told apart only by its position or its member name, and a search by key must not expect
    // unique keys.
    auto *lista = new TListaCamposJSON;
    for (const Linha &l : linhas)
        lista->Add(QString::fromLatin1(l.coluna),
                   std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(l.coluna), QString::fromLatin1(l.membro), l.tipo));
    return lista;
}

template <std::size_t N>
TListaCamposJSON *ListaDeChaves(const Chave (&chaves)[N])
{
    // Here the key carries the member name and both names inside the entry stay empty; only the
    // type is filled. Code that reads these lists must take the name from Strings(i), not from
    // NomeColunaAPI().
    auto *lista = new TListaCamposJSON;
    for (const Chave &c : chaves)
        lista->Add(QString::fromLatin1(c.nome), std::make_unique<TDeDadosParaJSON>(QString(), QString(), c.tipo));
    return lista;
}

template <typename T>
void Libera(const T *&lista)
{
    // The pointer is taken by reference so that the global itself becomes null after the delete,
    // and a second call would delete null, which does nothing.
    delete lista;
    lista = nullptr;
}

// The unit's initialization and finalization: built when the module loads,
// freed when it unloads.
struct Unidade {
    Unidade()
    {
        // Each list is allocated here and owned by its global pointer alone; a list added here
        // needs its Libera call in the destructor.
        CamposTituloJSON = ListaDeColunas(kTitulo);
        CamposImpressaoJSON = ListaDeColunas(kImpressao);
        CamposCedenteJSON = ListaDeChaves(kCedente);
        CamposContaJSON = ListaDeChaves(kConta);
        CamposConvenioJSON = ListaDeChaves(kConvenio);
    }
    ~Unidade()
    {
        Libera(CamposTituloJSON);
        Libera(CamposImpressaoJSON);
        Libera(CamposCedenteJSON);
        Libera(CamposContaJSON);
        Libera(CamposConvenioJSON);
    }
} unidade;

} // namespace

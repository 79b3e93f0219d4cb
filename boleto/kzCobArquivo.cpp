/*
 * Keeps a list of collection titles, writes them to a bank file, fills them from a return file and
 * prints them as text. GerarRemessa and LerRetorno work out a three-digit bank code, ask
 * ClasseDoBanco for the matching rule class and let it turn titles into lines or lines into
 * titles. Text lines pass between the two sides as a QStringList, and the titles themselves stay
 * in Titulos, which the rule class reaches through the holder pointer. GerarRelatorio then shows
 * whatever titles and file data the last operation left, gathering its lines in TRelatorio.
 */
#include "boleto/kzCobArquivo.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QFileInfo>

#include <algorithm>

// ---------------------------------------------------------------------------
// The list of titles

int TkzTituloList::Add(const TkzTitulo &titulo)
{
    // The list gets a separate object, so a caller can go on changing its own title and add it
    // again, as LerDetalhesRetorno400 does with one working title for a whole file.
    auto copia = std::make_unique<TkzTitulo>();
    copia->Assign(titulo);
    m_itens.push_back(std::move(copia));
    return Count() - 1;
}

// The limit is inclusive, and the caller chooses it. Insert passes Count(), so that appending at
// the end is allowed; GetItem and SetItem pass Count() - 1, which is -1 for an empty list and so
// refuses any index.
void TkzTituloList::VerificarIndice(int indice, int limite) const
{
    if (indice < 0 || indice > limite)
        throw Exception(QStringLiteral("Índice da lista de títulos fora dos limites (%1)").arg(indice));
}

void TkzTituloList::Insert(int indice, std::unique_ptr<TkzTitulo> titulo)
{
    // Checked before the move, so a bad index leaves the list unchanged. The title then still
    // belongs to the parameter and is freed with it when the exception leaves.
    VerificarIndice(indice, Count());
    m_itens.insert(m_itens.begin() + indice, std::move(titulo));
}

// Compares addresses, not contents: a title with equal fields that is another object is not found,
// nor is the original handed to Add, since the list holds a copy of it.
int TkzTituloList::IndexOf(const TkzTitulo *titulo) const
{
    const auto it = std::find_if(m_itens.begin(), m_itens.end(),
                                 [titulo](const std::unique_ptr<TkzTitulo> &item) { return item.get() == titulo; });
    return it == m_itens.end() ? -1 : int(it - m_itens.begin());
}

int TkzTituloList::Remove(const TkzTitulo *titulo)
{
    // The search comes first because erasing destroys the title. After a result of 0 or more the
    // caller's pointer no longer points to a live object, and the titles behind it have moved down
    // one index.
    const int indice = IndexOf(titulo);
    if (indice >= 0) m_itens.erase(m_itens.begin() + indice);
    return indice;
}

// The reference can be used to change the title even though the method is const, because only the
// pointer belongs to the list. It survives growth of the vector, as titles live on the heap, but
// ends when the title is removed, replaced or cleared.
TkzTitulo &TkzTituloList::GetItem(int indice) const
{
    VerificarIndice(indice, Count() - 1);
    return *m_itens[size_t(indice)];
}

void TkzTituloList::SetItem(int indice, std::unique_ptr<TkzTitulo> titulo)
{
    VerificarIndice(indice, Count() - 1);
    // Putting a title back in its own place must not free it.
    if (m_itens[size_t(indice)].get() == titulo.get()) {
        (void)titulo.release();
        // The slot and the parameter both hold the same pointer here. Releasing the parameter
        // leaves the slot as the single owner; without it, the title would be destroyed while
        // still in the list.
        return;
    }
    m_itens[size_t(indice)] = std::move(titulo);
}

// ---------------------------------------------------------------------------
// Remittance and return

namespace {

QString Texto(const char *utf8) { return QString::fromUtf8(utf8); }

// The rule class registered under "TkzBanco" + code, or a refusal naming it.
std::unique_ptr<TkzClasseBanco> ClasseDoBanco(const QString &codigo)
{
    // The code is part of the registered name, so it must come with its leading zeros: "001" looks
    // for TkzBanco001, while "1" would look for TkzBanco1. Each call makes a new rule object,
    // owned by the caller.
    const TkzFabricaBanco fabrica = ProcurarClasseBanco(QStringLiteral("TkzBanco") + codigo);
    if (!fabrica)
        throw Exception(Texto("Processamento de arquivos remessa / retorno para o banco %1 não está disponível")
                            .arg(codigo));
    return fabrica();
}

} // namespace

// All lines are built in memory before the disk is touched, so a title or bank that is refused
// leaves no file behind. The bank comes from the first title; checking that the others belong to
// it is left to the rule class, as in MontarRemessa400.
bool TkzCobranca::GerarRemessa()
{
    if (Titulos.IsEmpty())
        throw Exception(Texto("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));

    QStringList remessa;
    // A new holder, or one that has just read a return, stands at tmRetorno and is switched to
    // tmRemessa. A test remittance keeps its type. The change remains even if a later step throws.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;

    // Brings the code to width 3 with '0' as the fill character, the form used in the class name
    // and in the comparisons with CodigoBanco.
    const QString codigo = FormatarCampo(Titulos[0].Cedente.ContaBancaria.Banco.Codigo.Valor(), 3, false,
                                         QLatin1Char('0'));
    const std::unique_ptr<TkzClasseBanco> banco = ClasseDoBanco(codigo);
    bool gerar = false;
    // Only the exception for an operation the rule class lacks is reworded, to name the bank.
    // Others, such as an invalid movement in a title, pass through with their own message.
    try {
        gerar = banco->GerarRemessa(this, remessa);
    } catch (const EOperacaoBancoAusente &) {
        throw Exception(Texto("A geração de arquivo remessa para o banco %1 não está disponível").arg(codigo));
    }
    if (!gerar) return false;

    // A bank file is never silently replaced: the bank could receive the
    // same titles twice, or lose the ones of the file replaced.
    if (QFileInfo::exists(NomeArquivo))
        throw EInOutError(Texto("O arquivo %1 já existe e não será substituído").arg(NomeArquivo));
    // The file is opened only now, after the lines exist and the name is known to be free. Finish
    // must come last: it completes the file, and an exception in WriteLine skips it.
    TBankFileWriter arquivo(NomeArquivo);
    for (const QString &linha : remessa) arquivo.WriteLine(linha);
    arquivo.Finish();
    return true;
}

// The first line alone decides the layout and the bank; the rule class then checks and reads the
// rest. The list is emptied before anything is tested, so after a refusal or a false result the
// titles of an earlier read are gone too.
bool TkzCobranca::LerRetorno()
{
    Titulos.Clear();
    if (!QFileInfo::exists(NomeArquivo))
        throw Exception(Texto("O arquivo %1 não foi localizado").arg(NomeArquivo));
    QStringList retorno = ReadBankFile(NomeArquivo);
    // A header and a trailer already make two lines, so such a file has no room for a title.
    // Leaving here keeps LayoutArquivo and TipoMovimento as they were.
    if (retorno.size() <= 2) return false;

    const QString &primeira = retorno.at(0);
    QString codigo;
    if (primeira.size() == 240) {
        LayoutArquivo = laCNAB240;
        // mid counts from 0, so this is column 143 of the line. Any character but 2 there refuses
        // the file before a bank is looked up.
        if (primeira.mid(142, 1) != QLatin1String("2"))
            throw Exception(NomeArquivo + Texto(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        codigo = primeira.left(3);
    } else if (primeira.size() == 400) {
        LayoutArquivo = laCNAB400;
        if (!primeira.startsWith(QLatin1String("02RETORNO01COBRANCA")))
            throw Exception(NomeArquivo + Texto(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        // Offset 76 is column 77, the same three columns that VerificarHeaderRetorno400 reads as
        // Posicoes(header, 77, 3). In the 240 layout the code stands in the first three columns
        // instead.
        codigo = primeira.mid(76, 3);
    } else {
        // Set before the throw, so the holder records that the layout was not recognised.
        LayoutArquivo = laOutro;
        throw Exception(NomeArquivo
                        + Texto(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    }
    TipoMovimento = tmRetorno;

    const std::unique_ptr<TkzClasseBanco> banco = ClasseDoBanco(codigo);
    try {
        // The rule class adds the titles to this holder itself. Reaching the end without an
        // exception is what makes LerRetorno return true.
        banco->LerRetorno(this, retorno);
    } catch (const EOperacaoBancoAusente &) {
        throw Exception(Texto("O processamento de arquivo retorno do banco %1 não está disponível").arg(codigo));
    }
    return true;
}

// ---------------------------------------------------------------------------
// The report

QString TextoTipoOcorrencia(TTipoOcorrencia tipo)
{
    // The texts are shown as they stand in the report. A movement without a case of its own is not
    // an error: it gets the default text, so a new enum value needs a case here to be told apart.
    switch (tipo) {
    case toRemessaRegistrar: return Texto("Registrar o título no banco");
    case toRemessaBaixar: return Texto("Baixar o título no banco");
    case toRemessaDebitarEmConta: return Texto("Debitar em conta");
    case toRemessaConcederAbatimento: return Texto("Conceder abatimento");
    case toRemessaCancelarAbatimento: return Texto("Cancelar abatimento");
    case toRemessaConcederDesconto: return Texto("Conceder desconto");
    case toRemessaCancelarDesconto: return Texto("Cancelar desconto");
    case toRemessaAlterarVencimento: return Texto("Alterar vencimento");
    case toRemessaProtestar: return Texto("Protestar o título");
    case toRemessaCancelarInstrucaoProtesto: return Texto("Cancelar instrução de protesto");
    case toRemessaDispensarJuros: return Texto("Dispensar juros");
    case toRemessaAlterarNomeEnderecoSacado: return Texto("Alterar nome e endereço do sacado");
    case toRemessaOutrasOcorrencias: return Texto("Outras ocorrências de remessa");
    case toRetornoRegistroConfirmado: return Texto("Registro do título foi confirmado");
    case toRetornoRegistroRecusado: return Texto("Registro do título foi recusado");
    case toRetornoComandoRecusado: return Texto("Comando recusado");
    case toRetornoLiquidado: return Texto("O título foi liquidado");
    case toRetornoBaixado: return Texto("O título foi baixado");
    case toRetornoRecebimentoInstrucaoBaixar: return Texto("Recebimento de instrução para baixar título");
    case toRetornoBaixaOuLiquidacaoEstornada: return Texto("Baixa / liquidação estornada");
    case toRetornoTituloEmSer: return Texto("Título em ser");
    case toRetornoRecebimentoInstrucaoConcederAbatimento:
        return Texto("Recebimento de instrução para conceder abatimento");
    case toRetornoAbatimentoConcedido: return Texto("Abatimento concedido");
    case toRetornoRecebimentoInstrucaoCancelarAbatimento:
        return Texto("Recebimento de instrução para cancelar abatimento");
    case toRetornoAbatimentoCancelado: return Texto("Abatimento cancelado");
    case toRetornoRecebimentoInstrucaoConcederDesconto:
        return Texto("Recebimento de instrução para conceder desconto");
    case toRetornoDescontoConcedido: return Texto("Desconto concedido");
    case toRetornoRecebimentoInstrucaoCancelarDesconto:
        return Texto("Recebimento de instrução para cancelar desconto");
    case toRetornoDescontoCancelado: return Texto("Desconto cancelado");
    case toRetornoRecebimentoInstrucaoAlterarDados: return Texto("Recebimento de instrução para alterar dados");
    case toRetornoDadosAlterados: return Texto("Dados alterados");
    case toRetornoRecebimentoInstrucaoAlterarVencimento:
        return Texto("Recebimento de instrução para alterar vencimento");
    case toRetornoVencimentoAlterado: return Texto("Vencimento alterado");
    case toRetornoRecebimentoInstrucaoProtestar: return Texto("Recebimento de instrução para protestar título");
    case toRetornoProtestado: return Texto("Título protestado");
    case toRetornoRecebimentoInstrucaoSustarProtesto: return Texto("Recebimento de instrução para sustar protesto");
    case toRetornoProtestoSustado: return Texto("Protesto sustado");
    case toRetornoDebitoEmConta: return Texto("Debitado em conta");
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado:
        return Texto("Recebimento de instrução para alterar nome do sacado");
    case toRetornoNomeSacadoAlterado: return Texto("Nome do sacado alterado");
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
        return Texto("Recebimento instrução para alterar endereço do sacado");
    case toRetornoEnderecoSacadoAlterado: return Texto("Endereço do sacado alterado");
    case toRetornoEncaminhadoACartorio: return Texto("Título encaminhado para cartório");
    case toRetornoRetiradoDeCartorio: return Texto("Título retirado do cartório");
    case toRetornoRecebimentoInstrucaoDispensarJuros: return Texto("Recebimento de instrucão para dispensar juros");
    case toRetornoJurosDispensados: return Texto("Juros dispensados");
    case toRetornoManutencaoTituloVencido: return Texto("Manutenção de título vencido");
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
        return Texto("Recebimento de instrução para alterar tipo de cobrança");
    case toRetornoTipoCobrancaAlterado: return Texto("Tipo de cobrança alterado");
    case toRetornoDespesasProtesto: return Texto("Despesas com protesto");
    case toRetornoDespesasSustacaoProtesto: return Texto("Despesas com sustação de protesto");
    case toRetornoProtestoOuSustacaoEstornado: return Texto("Protesto ou sustação estornado");
    case toRetornoDebitoTarifas: return Texto("Débito de tarifas");
    case toRetornoOutrasOcorrencias: return Texto("Outra ocorrência de retorno");
    default: return Texto("Outra ocorrência não identificada");
    }
}

namespace {

const QString kIgual80(80, QLatin1Char('='));
const QString kTraco80(80, QLatin1Char('-'));

// The printed boleto's masks: a CPF has eleven digits and a CEP eight.
const char *const kMascaraCPF = "!000\\.000\\.000\\-00;0; ";
// The doubled backslash is C++ escaping; the mask receives one, which marks the next character as
// a literal. There are fourteen digit places, so 12345678000195 is shown as 12.345.678/0001-95.
const char *const kMascaraCNPJ = "!##\\.###\\.###\\/####\\-##;0; ";
const char *const kMascaraCEP = "00000-000;0; ";

// Groups thousands and keeps two decimals even for zero. In this format the comma and the point
// are placeholders, replaced by the separators of the format settings in force.
QString Valor(Currency valor) { return FormatCurr(QStringLiteral("#,##0.00"), valor); }

// Collects the report in linhas, in call order. The Linha methods write in any case, while the Se
// methods leave out a line whose value is blank, zero or unset, so the reader sees just the data a
// title has.
class TRelatorio {
public:
    QStringList linhas;

    void Linha(const QString &linha) { linhas.append(linha); }
    void Linha(const char *rotulo, const QString &valor) { linhas.append(Texto(rotulo) + valor); }
    void SeTexto(const char *rotulo, const QString &valor)
    {
        // Trimming serves the test alone; a value that has text is printed with its own spaces.
        if (!valor.trimmed().isEmpty()) Linha(rotulo, valor);
    }
    void SeData(const char *rotulo, TDateTime data)
    {
        if (!data.IsZero()) Linha(rotulo, DateToStr(data));
    }
    void SeValor(const char *rotulo, Currency valor)
    {
        // Negative amounts are left out as well as zero. An amount that must appear even when
        // zero, such as ValorDocumento, goes through Linha instead.
        if (valor > Currency()) Linha(rotulo, Valor(valor));
    }

    void Pessoa(const TkzPessoa &p)
    {
        switch (p.TipoInscricao) {
        case tiPessoaFisica:
            Linha(" Nome / CPF      : ", p.Nome + QStringLiteral(" / ")
                                             + FormatarMascara(Texto(kMascaraCPF), p.NumeroCPFCGC));
            break;
        case tiPessoaJuridica:
            Linha(" Nome / CNPJ     : ", p.Nome + QStringLiteral(" / ")
                                             + FormatarMascara(Texto(kMascaraCNPJ), p.NumeroCPFCGC));
            break;
        // The kind of number is unknown here, so it is printed without a mask. The payer of titles
        // read by LerRetornoCnab400 comes this way, as that method sets tiOutro.
        case tiOutro:
            Linha(" Nome / Inscrição: ", p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC);
            break;
        }
        const TkzEndereco &e = p.Endereco;
        // Joined just to test whether any part is filled. With a city alone the line is still
        // printed, its separators standing around empty parts.
        const QString juntos = e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado + e.CEP;
        if (!juntos.trimmed().isEmpty())
            Linha(" Endereço        : ", e.Rua + QLatin1Char(' ') + e.Numero + QLatin1Char(' ') + e.Complemento
                                             + QStringLiteral(" - ") + e.Bairro + QStringLiteral(" - ") + e.Cidade
                                             + QStringLiteral(" - ") + e.Estado + QStringLiteral(" - ")
                                             + FormatarMascara(Texto(kMascaraCEP), e.CEP));
        const TkzContaBancaria &c = p.ContaBancaria;
        // The bank code decides for the whole line: without it, a filled branch or account is not
        // shown.
        if (!c.Banco.Codigo.Valor().trimmed().isEmpty())
            Linha(" Banco/Ag./Conta : ", c.Banco.Codigo.Valor() + QLatin1Char('-') + c.Banco.Digito()
                                             + QStringLiteral(" - ") + c.Banco.Nome() + QStringLiteral(" / ")
                                             + c.CodigoAgencia.trimmed() + QStringLiteral(" / ")
                                             + c.NumeroConta.trimmed() + QLatin1Char('-') + c.DigitoConta.trimmed());
    }

    void Titulo(const TkzTitulo &t)
    {
        Linha(QString());
        Linha("Tipo ocorrência  : ", TextoTipoOcorrencia(t.TipoOcorrencia));
        SeTexto("Motivo rejeição  : ", t.MotivoRejeicaoComando);
        SeTexto("Seu número       : ", t.SeuNumero);
        if (!t.NossoNumero.trimmed().isEmpty()) {
            QString nosso = t.NossoNumero;
            // The check digit is worked out by the title, not stored in NossoNumero, and is added
            // just for accounts set to print it.
            if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1) nosso += QLatin1Char('-') + t.DigitoNossoNumero();
            Linha("Nosso número     : ", nosso);
        }
        SeTexto("Carteira         : ", t.Carteira);
        SeTexto("Número documento : ", t.NumeroDocumento);
        SeData("Data documento   : ", t.DataDocumento);
        SeData("Data vencimento  : ", t.DataVencimento);
        SeData("Data ocorrência  : ", t.DataOcorrencia);
        SeData("Data crédito     : ", t.DataCredito);
        Linha("Valor documento  : ", Valor(t.ValorDocumento));
        SeValor("Despesa cobrança : ", t.ValorDespesaCobranca);
        SeData("Abatimento até   : ", t.DataAbatimento);
        SeValor("Valor abatimento : ", t.ValorAbatimento);
        // The amount rules this block: a discount date without an amount prints nothing. With a
        // date the amount is labelled as a value per day, without one as a single value. Interest
        // below follows the same pattern.
        if (t.ValorDesconto > Currency()) {
            if (!t.DataDesconto.IsZero()) {
                Linha("Desconto até     : ", DateToStr(t.DataDesconto));
                Linha("Vr. desconto/dia : ", Valor(t.ValorDesconto));
            } else {
                Linha("Valor desconto   : ", Valor(t.ValorDesconto));
            }
        }
        if (t.ValorMoraJuros > Currency()) {
            if (!t.DataMoraJuros.IsZero()) {
                Linha("Juros a partir de: ", DateToStr(t.DataMoraJuros));
                Linha("Valor juros/dia  : ", Valor(t.ValorMoraJuros));
            } else {
                Linha("Valor mora/juros : ", Valor(t.ValorMoraJuros));
            }
        }
        SeValor("Outros acréscimos: ", t.ValorOutrosCreditos);
        SeValor("Valor IOF        : ", t.ValorIOF);
        // The net credit is computed for titles that have a credit date. For a document of 100.00
        // with a 2.50 charge, a 5.00 discount and 1.00 of interest, the rest being zero, it gives
        // 100.00 - 2.50 - 5.00 + 1.00 = 93.50. ValorOutrasDespesas takes part although no line
        // above shows it.
        if (!t.DataCredito.IsZero())
            Linha("Valor do crédito : ", Valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento
                                               - t.ValorDesconto + t.ValorMoraJuros + t.ValorOutrosCreditos
                                               - t.ValorOutrasDespesas));
        SeData("Protestar em     : ", t.DataProtesto);
        SeData("Baixar em        : ", t.DataBaixa);

        Linha(QStringLiteral("CEDENTE"));
        Pessoa(t.Cedente);
        if (!(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente).trimmed().isEmpty())
            Linha(" Código cedente  : ", t.Cedente.CodigoCedente.trimmed() + QLatin1Char('-')
                                             + t.Cedente.DigitoCodigoCedente.trimmed());
        Linha(QStringLiteral("SACADO"));
        Pessoa(t.Sacado);

        // The instructions become one string with line breaks inside and are appended as one
        // entry, so an entry of the report can hold several printed lines.
        const QString instrucoes = t.Instrucoes.join(QStringLiteral("\r\n"));
        if (!instrucoes.trimmed().isEmpty()) {
            Linha(Texto("<INSTRUÇÕES>     :"));
            Linha(instrucoes);
        }
        Linha(QString());
        Linha(kTraco80);
    }
};

} // namespace

QStringList TkzCobranca::GerarRelatorio() const
{
    TRelatorio r;
    r.Linha(kIgual80);
    r.Linha(QString());
    r.Linha("Nome do arquivo  : ", NomeArquivo);
    r.Linha("Número do arquivo: ", IntToStr(NumeroArquivo));
    r.Linha("Data do arquivo  : ", DateTimeToStr(DataArquivo));
    // These two fields show the state of the holder, not a fresh look at the file: LerRetorno sets
    // both, GerarRemessa sets the movement, and a new holder has CNAB400 and Retorno.
    switch (LayoutArquivo) {
    case laCNAB240: r.Linha(QStringLiteral("Layout do arquivo: CNAB240")); break;
    case laCNAB400: r.Linha(QStringLiteral("Layout do arquivo: CNAB400")); break;
    case laOutro: r.Linha(QStringLiteral("Layout do arquivo: Outro")); break;
    }
    switch (TipoMovimento) {
    case tmRemessa: r.Linha(QStringLiteral("Tipo de movimento: Remessa")); break;
    case tmRetorno: r.Linha(QStringLiteral("Tipo de movimento: Retorno")); break;
    case tmRemessaTeste: r.Linha(QStringLiteral("Tipo de movimento: Remessa - Teste")); break;
    case tmRetornoTeste: r.Linha(QStringLiteral("Tipo de movimento: Retorno - Teste")); break;
    case tmOutro: r.Linha(QStringLiteral("Tipo de movimento: Outro")); break;
    }
    r.Linha(QString());
    r.Linha(kIgual80);
    // An empty list is no error here; the report then ends after the file data.
    for (int i = 0; i < Titulos.Count(); ++i) r.Titulo(Titulos[i]);
    return r.linhas;
}

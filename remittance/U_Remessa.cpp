#include "remittance/U_Remessa.h"

#include "frame/U_KORVA_Sessao.h"
#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/Query.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Progress.h"
#include "remittance/CampoRemessa.h"
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"
#include "remittance/ValidaArquivoRemessa.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <type_traits>

QString Arquivo_Remessa;
int Contador_Registros = 0;
int Erro_Remessa = 0;
TF_Relatorio_Log_Remessa_Pagfor *F_Relatorio_Log_Remessa_Pagfor = nullptr;

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

TDatabase *BancoPrincipal()
{
    TDatabase *banco = TDatabase::FindDatabase(kDataBase);
    if (!banco) throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado!"));
    return banco;
}

// The columns a query gives, each found once: a batch is read row after row
// through the same fields. A text equal to the one the column gave on the row
// before is shared with it: a batch repeats its company, bank, dates and
// codes on every row, and a hundred thousand rows would otherwise keep a copy
// of each.
template <class Linha>
class TLeitorLinha {
public:
    TLeitorLinha(const TDataSet &ds, const std::vector<TColunaRemessa<Linha>> &colunas)
    {
        m_campos.reserve(colunas.size());
        for (const TColunaRemessa<Linha> &c : colunas)
            // A layout reads only the columns its query gives.
            if (const TField *f = ds.FindField(c.Nome)) m_campos.push_back({f, &c, QString()});
    }

    void Le(Linha &linha)
    {
        for (TColuna &c : m_campos) LeColuna(c, linha);
    }

private:
    struct TColuna {
        const TField *Campo;
        const TColunaRemessa<Linha> *Coluna;
        QString Anterior;   // the text read last
    };
    static void LeColuna(TColuna &c, Linha &linha);

    std::vector<TColuna> m_campos;
};

template <class Linha>
void TLeitorLinha<Linha>::LeColuna(TColuna &coluna, Linha &linha)
{
    const TField &f = *coluna.Campo;
    const bool nulo = f.IsNull();
    std::visit(
        [&](auto membro) {
            using T = std::remove_reference_t<decltype(linha.*membro)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (nulo) {
                    linha.*membro = QString();
                    return;
                }
                QString texto = f.AsString();
                QString &anterior = coluna.Anterior;
                if (texto.isNull() != anterior.isNull() || texto != anterior) anterior = std::move(texto);
                linha.*membro = anterior;
            } else if constexpr (std::is_same_v<T, Currency>) linha.*membro = nulo ? Currency() : f.AsCurrency();
            else if constexpr (std::is_same_v<T, TDataOpcional>)
                linha.*membro = nulo ? TDataOpcional() : TDataOpcional(f.AsDateTime());
            else if constexpr (std::is_same_v<T, TDateTime>) linha.*membro = nulo ? TDateTime() : f.AsDateTime();
            else if constexpr (std::is_same_v<T, int>) linha.*membro = nulo ? 0 : int(f.AsLargeInt());
            else linha.*membro = nulo ? 0 : f.AsLargeInt();
        },
        coluna.Coluna->Membro);
}

template <class Linha>
void LeLinha(const TDataSet &ds, Linha &linha, const std::vector<TColunaRemessa<Linha>> &colunas)
{
    TLeitorLinha<Linha>(ds, colunas).Le(linha);
}

void Informa(const QString &texto) { MessageDlg(texto, mtInformation, mbOK); }

// The folder with its separator: a setting written without one still names
// the folder, not a prefix of the file name.
QString ComSeparador(const QString &diretorio)
{
    if (diretorio.endsWith(QLatin1Char('/')) || diretorio.endsWith(QLatin1Char('\\'))) return diretorio;
    return diretorio + QLatin1Char('/');
}

// The name part of a path upper-cased; the folder stays as given.
QString NomeMaiusculo(const QString &caminho)
{
    const int barra = int(std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\'))));
    return caminho.left(barra + 1) + caminho.mid(barra + 1).toUpper();
}

} // namespace

void LeLinhaPagamento(const TDataSet &ds, TPagamentoRemessa &linha) { LeLinha(ds, linha, ColunasPagamentoRemessa()); }
void LeLinhaParametro(const TDataSet &ds, TParametroRemessa &linha) { LeLinha(ds, linha, ColunasParametroRemessa()); }
void LeLinhaLote(const TDataSet &ds, TLoteRemessa &linha) { LeLinha(ds, linha, ColunasLoteRemessa()); }
void LeLinhaItem(const TDataSet &ds, TItemRemessa &linha) { LeLinha(ds, linha, ColunasItemRemessa()); }

void GravaLogRemessa(const QString &Mensagem, double SequencialTitulo, double CodigoFornecedor)
{
    TQuery q;
    q.SetDatabase(BancoPrincipal()->SideDatabase());
    q.SQL().Add(QStringLiteral("INSERT INTO KORVA_FIN.LOG_REMESSA_PAGFOR(SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "));
    q.SQL().Add(QStringLiteral(" VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM) "));
    q.ParamByName(u"SEQUENCIAL").SetAsFloat(SequencialTitulo);
    q.ParamByName(u"CODIGO").SetAsFloat(CodigoFornecedor);
    q.ParamByName(u"MENSAGEM").SetAsString(Mensagem);
    q.ExecSQL();
}

void LimpaLogRemessa()
{
    TQuery q;
    q.SetDatabase(BancoPrincipal()->SideDatabase());
    q.SQL().Add(QStringLiteral("DELETE FROM KORVA_FIN.LOG_REMESSA_PAGFOR"));
    q.ExecSQL();
}

int QuantidadeLogRemessa()
{
    TQuery q(QString(), kDataBase);
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) QUANTIDADE FROM KORVA_FIN.LOG_REMESSA_PAGFOR"));
    q.Open();
    return q.FieldByName(u"QUANTIDADE")->AsInteger();
}

void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha *Confirmacao, TF_Enviar_Pagamento_Banco *Pagamento)
{
    TContadoresRemessa k;
    k.Valor_Total_Gerado = Confirmacao->Valor_Total_Gerado;
    k.Valor_Total_Pagar = Confirmacao->Valor_Total_Pagar;
    k.Qtde_Registros_Controle = Confirmacao->Qtde_Registros_Controle;
    k.Qtde_Registros_Arquivo = Confirmacao->Qtde_Registros_Arquivo;
    k.Contador_Registros = Contador_Registros;
    const int banco = int(Pagamento->Q_Pagamento->FieldByName(u"CODIGO_BANCO")->AsFloat());
    const QString leiaute = Pagamento->Q_Pagamento->FieldByName(u"LEIAUTE_PAGFOR")->AsString();
    if (ValidaArquivoRemessa(Arquivo_Remessa, banco, leiaute, k, Informa) != 0) Erro_Remessa = 1;
}

TRemessa LeRemessa(TF_Enviar_Pagamento_Banco *Form, bool Lotes)
{
    TRemessa r;
    r.Agora = Now();
    TQuery *pag = Form->Q_Pagamento;
    if (!pag->Active() && Form->Pagamento > 0) Form->SelecionaPagamento(Form->Pagamento);
    if (pag->IsEmpty()) throw Exception(QStringLiteral("Nenhum pagamento eletrônico selecionado!"));
    LeLinhaPagamento(*pag, r.Pagamento);
    if (!Form->Q_Parametro->Active()) Form->Q_Parametro->Open();
    if (!Form->Q_Parametro->IsEmpty()) LeLinhaParametro(*Form->Q_Parametro, r.Parametro);

    TQuery *arq = Form->Q_Arquivo;
    arq->Close();
    arq->SQL().SetText(Form->SQL_Arquivo);
    arq->ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsFloat(double(r.Pagamento.SEQUENCIAL_PAGAMENTO));
    arq->ParamByName(u"DATA_PAGAMENTO").SetAsDateTime(r.Pagamento.DATA_PAGAMENTO);
    arq->Open();
    // An item is some eighty fields: grown one at a time, the list would move
    // every item read so far each time it filled up.
    r.Itens.reserve(r.Itens.size() + size_t(arq->RecordCount()));
    TLeitorLinha<TItemRemessa> leitor(*arq, ColunasItemRemessa());
    for (arq->First(); !arq->Eof(); arq->Next()) {
        r.Itens.emplace_back();
        leitor.Le(r.Itens.back());
    }

    if (Lotes) {
        TQuery *lote = Form->Q_Lote;
        lote->Close();
        lote->ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsFloat(double(r.Pagamento.SEQUENCIAL_PAGAMENTO));
        lote->Open();
        for (lote->First(); !lote->Eof(); lote->Next()) {
            TLoteRemessa l;
            LeLinhaLote(*lote, l);
            r.Lotes.push_back(std::move(l));
        }
    }
    return r;
}

namespace {

// Takes the batch's row for this run, or refuses at once when another run
// holds it: waiting would only write the same payments a second time.
// Returns the row's state and the name of the file it was last sent in.
std::pair<QString, QString> TravaLote(std::int64_t sequencial)
{
    TQuery q(QString(), kDataBase);
    q.SQL().Add(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM KORVA_FIN.PAGAMENTO_ELETRONICO"));
    q.SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO FOR UPDATE NOWAIT"));
    q.ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsLargeInt(sequencial);
    try {
        q.Open();
    } catch (const EDBEngineError &e) {
        if (e.SqlState() != QLatin1String("55P03")) throw;
        throw Exception(QStringLiteral("O lote %1 já está sendo enviado em outra sessão!").arg(sequencial));
    }
    if (q.IsEmpty()) throw Exception(QStringLiteral("Nenhum pagamento eletrônico selecionado!"));
    return {q.FieldByName(u"SITUACAO")->AsString(), q.FieldByName(u"NOME_ARQUIVO")->AsString()};
}

// Takes the paying account's counter row: another batch of the account waits
// here until this run has marked its file, then sees that file's number.
void TravaConta(std::int64_t conta)
{
    TQuery q(QString(), kDataBase);
    q.SQL().Add(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO"));
    q.SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE FOR UPDATE"));
    q.ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsLargeInt(conta);
    q.Open();
}

void MarcaEnviado(const TRemessa &remessa, const QString &nomePuro)
{
    {
        // Only the paying account's counter: the batch was sent from it.
        TQuery q(QString(), kDataBase);
        q.SQL().Add(QStringLiteral("UPDATE KORVA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO"));
        q.SQL().Add(QStringLiteral("   SET SEQUENCIAL_PAGA_ELETRONICO = NVL(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1"));
        q.SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
        q.ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(double(remessa.Pagamento.SEQUENCIAL_CONTA_CORRENTE));
        q.ExecSQL();
    }
    {
        TQuery q(QString(), kDataBase);
        q.SQL().Add(QStringLiteral("UPDATE KORVA_FIN.PAGAMENTO_ELETRONICO"));
        q.SQL().Add(QStringLiteral("   SET NOME_ARQUIVO = :NOME_ARQUIVO"));
        q.SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"));
        q.ParamByName(u"NOME_ARQUIVO").SetAsString(nomePuro);
        q.ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsFloat(double(remessa.Pagamento.SEQUENCIAL_PAGAMENTO));
        q.ExecSQL();
    }
    {
        TQuery q(QString(), kDataBase);
        q.SQL().Add(QStringLiteral("UPDATE KORVA_FIN.PAGAMENTO_ELETRONICO"));
        q.SQL().Add(QStringLiteral("   SET SITUACAO = 'E'"));
        q.SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"));
        q.ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsFloat(double(remessa.Pagamento.SEQUENCIAL_PAGAMENTO));
        q.ExecSQL();
    }
}

void CancelaEnvio()
{
    MessageDlg(QStringLiteral("Envio do arquivo cancelado !"), mtInformation, mbOK);
    Abort();
}

// The run itself, inside the unit of work that holds the batch's and the
// account's rows.
void ExecutaRemessaTravada(TF_Enviar_Pagamento_Banco *form, TF_Enviar_Pagamento_Banco_Senha *Senha,
                           const TGeradorRemessa &Gerador)
{
    TQuery *pag = form->Q_Pagamento;
    if (!pag->Active() && form->Pagamento > 0) form->SelecionaPagamento(form->Pagamento);
    if (pag->IsEmpty()) throw Exception(QStringLiteral("Nenhum pagamento eletrônico selecionado!"));
    const auto [situacao, enviadoEm] = TravaLote(pag->FieldByName(u"SEQUENCIAL_PAGAMENTO")->AsLargeInt());
    if (situacao == QLatin1String("E")
        && MessageDlgDefault(QStringLiteral("Este lote já foi enviado no arquivo %1. Gerar novamente?").arg(enviadoEm),
                             mtConfirmation, mbYesNo, mbNo)
               != mrYes)
        Abort();
    TravaConta(pag->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsLargeInt());

    // Read under the locks, so the batch is the one that gets marked.
    const TRemessa remessa = LeRemessa(form, Gerador.LeLotes);

    // The log holds this session's rejections only; an earlier run of this
    // session may have left its own, which must not stop this one.
    LimpaLogRemessa();

    TDocumentoValido documentoValido;
    if (Gerador.VerificaCpfCnpj && LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).toInt() == 1)
        documentoValido = [Senha](bool fisica, const QString &documento) {
            if (fisica) {
                Senha->CheckCPF1->SetCPF(documento);
                return Senha->CheckCPF1->Valid();
            }
            Senha->CheckCGC1->SetCGC(documento);
            return Senha->CheckCGC1->Valid();
        };
    const TPlanoRemessa plano = PlanejaRemessa(remessa, Gerador, documentoValido);
    for (const TRejeicaoItem &r : plano.Rejeicoes) GravaLogRemessa(r.Mensagem, r.SequencialTitulo, r.CodigoFornecedor);

    if (QuantidadeLogRemessa() > 0) {
        Erro_Remessa = 1;
        try {
            MostraRelatorioLogRemessa(form);
        } catch (...) {
            CancelaEnvio();
        }
        CancelaEnvio();
    }

    // Nothing to send: no file and no message.
    if (remessa.Itens.empty()) return;

    QString diretorio = form->Diretorio;
    if (diretorio.trimmed().isEmpty()) diretorio = remessa.Parametro.DIRETORIO_ARQUIVO_REMESSA;
    if (form->Q_Parametro->IsEmpty() || diretorio.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), mtError, mbOK);
        Abort();
    }

    // The number is read while the account's row is held, so no other run
    // of the account can take it before this one marks its file.
    TQuery *rem = form->Q_Remessa;
    rem->Close();
    rem->ParamByName(u"DATA").SetAsDateTime(remessa.Pagamento.DATA_PAGAMENTO);
    rem->Open();
    QString nomePuro = QStringLiteral("PG") + FormatDateTime(QStringLiteral("dd"), remessa.Agora)
                       + FormatDateTime(QStringLiteral("mm"), remessa.Agora)
                       + PreencheZeros(QString::number(rem->FieldByName(u"REMESSA")->AsLargeInt()), 2);
    QString nomeCompleto = NomeMaiusculo(ComSeparador(diretorio) + nomePuro + Gerador.Extensao);
    while (QFileInfo::exists(nomeCompleto)) {
        MessageDlg(QStringLiteral("O arquivo ") + nomeCompleto
                       + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"),
                   mtWarning, mbOK);
        Senha->OpenDialog1->FileName = nomeCompleto;
        if (!Senha->OpenDialog1->Execute()) Abort();
        nomeCompleto = NomeMaiusculo(Senha->OpenDialog1->FileName);
        nomePuro = QFileInfo(nomeCompleto).completeBaseName();
    }

    // Written under a temporary name and put in place whole; a write error
    // leaves no file and ends the run before the batch is marked.
    Arquivo_Remessa = nomeCompleto;
    {
        TBankFileWriter arquivo(nomeCompleto);
        TProgress progresso(QStringLiteral("Gravando o arquivo de remessa"));
        for (const QString &linha : plano.Arquivo.Linhas) {
            arquivo.WriteLine(linha);
            progresso.Step();
        }
        arquivo.Finish();
    }
    // Set once, from what was written.
    const TContadoresRemessa &k = plano.Arquivo.Contadores;
    Contador_Registros = k.Contador_Registros;
    Senha->Valor_Total_Gerado = k.Valor_Total_Gerado;
    Senha->Valor_Total_Pagar = k.Valor_Total_Pagar;
    Senha->Qtde_Registros_Controle = k.Qtde_Registros_Controle;
    Senha->Qtde_Registros_Arquivo = k.Qtde_Registros_Arquivo;

    ValidaArquivoRemessa(Senha, form);
    if (Erro_Remessa != 0) return;

    MarcaEnviado(remessa, nomePuro);
    MessageDlg(QStringLiteral("Arquivo ") + nomeCompleto + Gerador.FimMensagem, mtInformation, mbOK);
}

} // namespace

void ExecutaRemessa(TF_Enviar_Pagamento_Banco **Form, TF_Enviar_Pagamento_Banco_Senha *Senha,
                    const TGeradorRemessa &Gerador)
{
    Erro_Remessa = 0;
    Contador_Registros = 0;
    Arquivo_Remessa.clear();
    // Every run starts its counters at 0, so a confirmation form that served
    // an earlier run does not fail this run's count check.
    Senha->Valor_Total_Gerado = Currency();
    Senha->Valor_Total_Pagar = Currency();
    Senha->Qtde_Registros_Controle = 0;
    Senha->Qtde_Registros_Arquivo = 0;

    // The row locks live as long as the transaction: when the caller has one
    // open it is the caller's to end (a refused statement does not spoil it:
    // each statement runs behind its own savepoint); otherwise this run
    // opens one and ends it.
    TDatabase *banco = BancoPrincipal();
    const bool propria = !banco->InTransaction();
    if (propria) banco->StartTransaction();
    try {
        ExecutaRemessaTravada(*Form, Senha, Gerador);
    } catch (...) {
        if (propria && banco->InTransaction()) banco->Rollback();
        throw;
    }
    if (propria) banco->Commit();
}

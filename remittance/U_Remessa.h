#pragma once
// Unit U_Remessa: the frame every electronic-payment remittance generator runs
// in. It reads the batch from the host's payment form, checks every item and
// logs what it rejects, stops with the rejection report when anything was
// logged, names and writes the file, checks the written file against the
// counters kept on the confirmation form and only then marks the batch sent.
// A generator is a layout's item checks plus its file writer (TGeradorRemessa).

#include "remittance/ModeloRemessa.h"
#include "remittance/PlanoRemessa.h"

#include <QString>
#include <functional>

class TDataSet;
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
class TF_Relatorio_Log_Remessa_Pagfor;

// Module-wide state of a generation; one generation runs at a time.
extern QString Arquivo_Remessa;        // the file being written (its full name)
extern int Contador_Registros;         // detail records written
extern int Erro_Remessa;               // 1 when the log held rows or the file check failed
extern TF_Relatorio_Log_Remessa_Pagfor *F_Relatorio_Log_Remessa_Pagfor;   // while it is shown

// Writes one rejection, committed at once through the module's side
// connection: the host's pending work on the shared connection is neither
// committed nor lost. The row belongs to this module session only.
void GravaLogRemessa(const QString &Mensagem, double SequencialTitulo, double CodigoFornecedor);
// Deletes this session's rejections (autonomously, as they were written).
void LimpaLogRemessa();
// How many rejections this session holds.
int QuantidadeLogRemessa();

// The file check of the written file Arquivo_Remessa against the batch of
// Pagamento and the counters of Confirmacao and Contador_Registros; each
// failure is shown in an information box and sets Erro_Remessa to 1.
void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha *Confirmacao, TF_Enviar_Pagamento_Banco *Pagamento);

// The run of one generator over the batch of the host's payment form. Ends
// normally (file written and batch marked, file check failed, or nothing to
// send) or by a silent abort after a message; database and file errors pass
// to the host, and a file cut short by a write error is removed.
// The batch's row is held from the first check to the marking (a second run
// of the same batch is refused at once), and the paying account's counter
// row too, so runs of one account take file numbers one after the other.
// A batch already sent is written again only when the user says so.
void ExecutaRemessa(TF_Enviar_Pagamento_Banco **Form, TF_Enviar_Pagamento_Banco_Senha *Senha,
                    const TGeradorRemessa &Gerador);

// The batch read from the payment form's queries (Q_Arquivo opened from
// SQL_Arquivo, Q_Lote when lotes are wanted), with the clock read once.
TRemessa LeRemessa(TF_Enviar_Pagamento_Banco *Form, bool Lotes);

// One row of a dataset into a row of the model, column by column.
void LeLinhaPagamento(const TDataSet &ds, TPagamentoRemessa &linha);
void LeLinhaParametro(const TDataSet &ds, TParametroRemessa &linha);
void LeLinhaLote(const TDataSet &ds, TLoteRemessa &linha);
void LeLinhaItem(const TDataSet &ds, TItemRemessa &linha);

#pragma once
// What a remittance run will do, worked out from the batch alone: the item
// checks' rejections, the file's lines and its counters and totals. Nothing
// here reads a form, asks the user, writes a file or touches the database;
// the run around it does that with the result.

#include "remittance/ModeloRemessa.h"

#include <QString>
#include <functional>
#include <vector>

// A bank layout as the run uses it.
struct TGeradorRemessa {
    // The supplier's CPF/CNPJ is checked when VALIDAR_CNPJ_CPF is 1.
    bool VerificaCpfCnpj = false;
    // The layout writes lotes (Q_Lote is read).
    bool LeLotes = false;
    // The layout's own text for an item without modality; the common one
    // when empty.
    QString MensagemModalidade;
    // Checks of the layout that come before the common modality check.
    std::function<void(const TRemessa &, const TItemRemessa &, const TRejeicaoRemessa &)> VerificaItemAntesDaModalidade;
    // The layout's own item checks, after the common ones.
    std::function<void(const TRemessa &, const TItemRemessa &, const TRejeicaoRemessa &)> VerificaItem;
    // The file name's extension and the end of the closing message
    // ("Arquivo " + full name + this), where a bank's file differs.
    QString Extensao = QStringLiteral(".REM");
    QString FimMensagem = QStringLiteral(" gerado !");
    // Writes the file: each line to Grava when given, else into the result.
    std::function<TArquivoGerado(const TRemessa &, const TRejeicaoRemessa &,
                                 const std::function<void(const QString &)> &Grava)>
        Gera;
};

// One rejection as the log records it.
struct TRejeicaoItem {
    QString Mensagem;
    double SequencialTitulo = 0;
    double CodigoFornecedor = 0;
    bool operator==(const TRejeicaoItem &) const = default;
};

struct TPlanoRemessa {
    std::vector<TRejeicaoItem> Rejeicoes;   // in the order the checks found them
    // The file's lines and counters; no lines when anything was rejected.
    TArquivoGerado Arquivo;
    bool Enviavel() const { return Rejeicoes.empty() && !Arquivo.Rejeitado; }
};

// Whether a supplier's document is valid: CPF for a person (F), else CNPJ.
using TDocumentoValido = std::function<bool(bool PessoaFisica, const QString &Documento)>;

// The common checks of every item (settled title, CPF/CNPJ when
// DocumentoValido is given, modality), the layout's own, and when all pass
// the file itself, whose values may still not fit their layout.
TPlanoRemessa PlanejaRemessa(const TRemessa &Remessa, const TGeradorRemessa &Gerador,
                             const TDocumentoValido &DocumentoValido);

#pragma once
// A payee's bill given by its 44-digit bar code or its 47-digit typed line:
// the checks made when the user leaves the code edit of a bank tab, the
// conversion of the typed line, and the split of the code into the columns
// of the payment-modality record by the bar-code type's field map.

#include "payables/core/Recusa.h"
#include "payables/core/RegistroCampos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One bank tab for bills: its controls and the modality codes whose codes
// are checked on leaving the edit.
struct TAbaBoleto {
    int Banco = 0;
    bool Cnab240 = false;            // bank 237 only: the "CNAB 240" tab
    QString EditCodigo;
    QString RadioLeiaute;
    QString EditBanco;               // the tab's edit of the payee's bank
    QStringList Modalidades;
    bool ExigeBancoAntes = false;    // the payee's bank is asked for before the code
};

inline const QString LeiauteCnab240 = QStringLiteral("CNAB 240");

// The tab that serves a paying bank (for 237 by the paying bank's layout);
// nothing for a bank without a bills tab.
const TAbaBoleto *AbaBoleto(int CodigoBancoModalidade, const QString &LeiautePagfor);
const QList<TAbaBoleto> &AbasBoleto();

QString LinhaDigitavelParaCodBarra(const QString &LinhaDigitavel);

// Enter in a bills code edit decomposes unless the text is empty or the "!"
// that marks a bill without a code.
bool CodigoParaDecompor(const QString &Codigo);

struct TSaidaCodigoBoleto {
    std::optional<TRecusa> Recusa;
    // Bank 33 keeps the bar code itself in the record.
    std::optional<QString> CodigoBarraBoleto;
    // Typed-line mode decomposes on leaving, as Enter does.
    bool Decompor = false;
};

// Leaving a bills code edit. LinhaDigitavel is the layout radio at "Linha
// Digitável". A character other than 0-9 in a code that is checked raises
// EConvertError, as any failed conversion does.
TSaidaCodigoBoleto VerificaSaidaCodigoBoleto(const TAbaBoleto &Aba, const QString &ModalidadePagamento,
                                             bool LinhaDigitavel, const QString &Codigo,
                                             const QString &TextoEditBanco);

// A field-map row of a bar-code type (KORVA_FIN.CONFIG_BOLETO).
struct TConfigBoleto {
    qint64 Ordem = 0;
    QString Descricao;
    QString NomeCampo;
    qint64 Posicao = 0;
    qint64 Tamanho = 0;
    int Tipo = 0;                    // 0 bar-code positions, 1 typed-line positions
};

// The record's keys, which no field map may write.
bool CampoChaveModalidade(const QString &NomeCampo);
// The column check every field-map name passes before a value moves.
bool NomeCampoValido(const TRegistroCampos &Registro, const QString &NomeCampo);

// Splits Codigo into the record by the rows of the type for the mode
// (Tipo 0 bar code, 1 typed line). Rows of the other mode are ignored. A
// piece that its column cannot take raises EConvertError after the rows
// before it were written.
std::optional<TRecusa> DecompoeCodigoBarra(const QString &Codigo, const QList<TConfigBoleto> &Linhas,
                                           int Tipo, TRegistroCampos &Registro);

// One row of the editable field list under a bills code.
struct TCampoBoleto {
    QString DescricaoCampo;
    QString ValorCampo;
    QString NomeCampo;
    friend bool operator==(const TCampoBoleto &, const TCampoBoleto &) = default;
};

struct TListaCamposBoleto {
    std::optional<TRecusa> Recusa;
    QList<TCampoBoleto> Campos;
};

// The field list for the type's rows of the mode: one row per distinct
// (description, column) pair, in ORDEM order of first appearance.
TListaCamposBoleto CamposConfigBoleto(const QList<TConfigBoleto> &Linhas, int Tipo,
                                      const TRegistroCampos &Registro);

// A field-list value back into its column.
std::optional<TRecusa> SetaValorCampoBoleto(const TCampoBoleto &Campo, TRegistroCampos &Registro);

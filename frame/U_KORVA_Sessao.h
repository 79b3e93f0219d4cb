#pragma once
// Unit U_KORVA, database-facing half: configuration, single-value and
// single-row lookups, the current company, its name, branch and logo, the
// database user, the server's date and time, sequences, two server
// functions, the print right, the changed-record test and the workstation
// name, with the unit's form-bookkeeping variables.
//
// Every routine that reads the database makes its own query on "Data_Base",
// binds values as parameters and frees the query; nothing is cached and
// nothing is caught, except where a routine says so. Table, column, sequence
// and condition texts come from the calling code and go into the statement
// as they are; values always go in as parameters.

#include "platform/rtl/TDateTime.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

class TDataSet;
class TParams;
class TQuery;

// Written by the base forms; read by no code of the module.
extern QString FormAtivo;
extern bool FormCriado;
extern bool EntryGridCriado;

// The column's value in KORVA.CONFIG_KORVA; Null without a row or for null.
QVariant LeConfiguracao(const QString &Coluna);
// First column of the first row of "SELECT Campo FROM Tabela WHERE CampoChave
// = :1 [AND (Condicao)]", the key bound as text the server converts; Null
// when no row.
QVariant BuscaValor(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                    const QString &Condicao, const QVariant &Chave);
// The first row as a new list of input-output parameters (name and data type
// of each column, value as text, empty for null); nothing when no row. The
// key is bound with its own type.
std::unique_ptr<TParams> BuscaRegistro(const QString &Tabela, const QString &Campos, const QString &CampoChave,
                                       const QString &Condicao, const QVariant &Chave);
// A new query on "data_base" with SQL as its statement, opened; stored in
// Query and returned (the caller frees it).
TQuery *AbreQuery(TQuery *&Query, const QString &SQL);
// The session's current company as an integer.
QVariant EmpresaAtual();
// The company's name upper-cased; "<Todas>" for a code of 0 or less (no query).
QString NomeEmpresa(double CodigoEmpresa);
QString RamoAtividadeEmpresa(double CodigoEmpresa);
// The current company's logo; a null image when there is none or it is not a
// picture (never an error).
QImage LogotipoEmpresa();
QString UsuarioBanco();
int CodigoUsuarioBanco();
TDateTime DataHoraServidor();
// Consumes one value of the sequence; any failure becomes "Sequence X não existe!".
double ProximoSequencial(const QString &NomeSequence);
int EntidadeAtiva(double IdEntidade);
int ConsultaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString &NumeroTitulo,
                                const QString &UsuarioLiberado, TDateTime DataVencimento);
QString FormataNumeroTituloReceber(double CodigoEmpresa, const QString &NumeroTitulo, double Parcela,
                                   const QString &Separador, const QString &Formato);
// Whether the session's user holds the right Operacao ("print") on the form.
bool TemPermissao(const QString &Operacao, const QString &NomeFormulario);
bool RegistroAlterado(TDataSet *Query);
// The remote-desktop client's name when it is usable, else the computer's
// name; upper-cased.
QString NomeEstacao();

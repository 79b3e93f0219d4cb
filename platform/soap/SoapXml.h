#pragma once
// SOAP 1.1 messages of the document/literal wrapped style: the request
// envelope of an operation and the reading of its reply. Qt Core only, so
// that the reader can be fuzzed on its own.
//
// A request body holds one element named after the operation in the service
// namespace, with one child per parameter, in order, named as the parameter
// in that namespace; a record's field elements are qualified by the
// namespace of the record's own type (unless unqualified), a list's items by
// the list type's namespace. The reply body holds the operation's name
// followed by "Response", whose optional child (the operation's name
// followed by "Result") carries the result.
//
// The reader builds the whole result before it hands it over: on any error
// the caller gets no result. It refuses a document type declaration and
// elements nested deeper than its limit.

#include "platform/soap/SoapRegistro.h"

#include <QByteArray>
#include <memory>

// A SOAP fault the service answered.
class ESoapFault : public ESoapError {
public:
    ESoapFault(const QString &codigo, const QString &texto, const QString &detalhe);
    QString Codigo;
    QString Texto;
    QString Detalhe;
};
// A reply that is not well-formed XML, not a SOAP envelope, or not the
// answer of the operation called (wrong element, a value of the wrong kind,
// an enumeration value its enumeration does not list).
class ESoapRespostaInvalida : public ESoapError { using ESoapError::ESoapError; };
// A message carrying a document type declaration (SOAP 1.1 forbids it).
class ESoapDtd : public ESoapError { using ESoapError::ESoapError; };
// Elements nested beyond the reader's limit.
class ESoapProfundidade : public ESoapError { using ESoapError::ESoapError; };

inline const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// The request envelope; argumentos in the operation's parameter order.
// Raises ESoapTipo when an argument does not fit its parameter.
QByteArray EscreveRequisicaoSoap(const TSoapInterface &interface, const TSoapOperacao &operacao,
                                 const std::vector<TSoapValor> &argumentos);

// The result of the operation read from a reply body (Presente false when
// the reply had no result element). Raises ESoapFault for a fault and the
// reader's own errors above.
TSoapValor LeRespostaSoap(const QByteArray &corpo, const TSoapInterface &interface, const TSoapOperacao &operacao,
                          int profundidadeMaxima = 256);

// A request that its message encoding cannot carry (a character outside it,
// or an encoding this run time does not know); nothing was sent.
class ESoapCodificacao : public ESoapError { using ESoapError::ESoapError; };

// The XML of a message with its declaration, in the encoding named (UTF-8
// when none); raises ESoapCodificacao before anything leaves.
QByteArray CodificaMensagem(const QString &xml, const QString &codificacao);

// RPC style with SOAP 1.1 section-5 encoding: the operation element in the
// interface namespace holds one unqualified accessor per in and in-out
// parameter, each with its xsi:type (arrays as SOAP-encoded arrays with their
// arrayType); the body carries the envelope's encodingStyle. Written in the
// interface's registered encoding.
QByteArray EscreveRequisicaoRpc(const TSoapInterface &interface, const TSoapOperacao &operacao,
                                const std::vector<TSoapValor> &argumentos);

// An RPC reply read whole: the result (Presente false when absent) and the
// in-out and out parameters it carried, by their index in the operation.
// href references are followed to the element with that id.
struct TRespostaRpc {
    TSoapValor Resultado;
    std::vector<std::pair<int, TSoapValor>> Devolvidos;
};
TRespostaRpc LeRespostaRpc(const QByteArray &corpo, const TSoapInterface &interface, const TSoapOperacao &operacao,
                           int profundidadeMaxima = 256);

// A fault carried by a body, if the body is a SOAP envelope holding one;
// nothing otherwise (a body that is not an envelope raises nothing here).
void LevantaFaultSeHouver(const QByteArray &corpo, int profundidadeMaxima = 256);

#pragma once
// The tables the contract generator writes from the data files of a SOAP
// service: namespaces by key and the service's wire types, in the order the
// data files declare them. Namespaces are keys here; the settings turn them
// into URIs when the contract is registered.

#include "platform/soap/SoapTipos.h"

#include <cstddef>

struct TNsDado {
    // Uri: a fixed URI in Caminho. Ajuste: the [SOAPNamespaces] setting named
    // by Caminho, whose value when missing is Padrao.
    enum Tipo { Contrato, Arrays, Mensagem, Uri, Ajuste };
    const char *Chave;
    Tipo Espaco;
    const char *Caminho; // after the data-contract prefix; "{firma}" is the firm setting
    const char *Padrao = "";
};

struct TCampoDado {
    enum Marca : unsigned { Obrigatorio = 1, Nulavel = 2, NaoQualificado = 4, EmLinha = 8, Referencia = 16 };
    const char *Nome;
    TSoapTipoCampo Tipo;
    const char *NsChave; // the namespace key of the field's type, empty for simple kinds
    const char *NomeTipo;
    unsigned Marcas;
    const char *NomeItem;
};

struct TDeclaracaoDado {
    enum Tipo { Enumeracao, Lista, Bytes, Registro };
    Tipo Declaracao;
    const char *NsChave;
    const char *Nome;
    const char *const *Valores; // an enumeration's values, UTF-8
    std::size_t NumValores;
    TSoapTipoCampo TipoItem;    // a list's items
    const char *NsItem;
    const char *NomeItem;
    const TCampoDado *Campos;   // a data type's fields
    std::size_t NumCampos;
};

// A parameter or result of an operation; Marcas as a field's, plus the
// direction of an RPC parameter.
struct TParametroDado {
    enum Direcao : unsigned { EntradaSaida = 32, Saida = 64 };
    const char *Nome;
    TSoapTipoCampo Tipo;
    const char *NsChave;
    const char *NomeTipo;
    unsigned Marcas;
    const char *NomeItem;
};

struct TOperacaoDado {
    const char *Nome;
    const TParametroDado *Parametros;
    std::size_t NumParametros;
    const TParametroDado *Retorno; // none for a procedure
};

// An invokable interface: its namespace (a key; empty: the service namespace
// setting of the transport-management contract), the declared encoding
// (empty: none declared), the default SOAP action with "%operationName%"
// and whether it is document/literal (otherwise RPC/encoded).
struct TInterfaceDado {
    const char *Nome;
    const char *NsChave;
    const char *Codificacao;
    const char *Acao;
    bool Documento;
    const TOperacaoDado *Operacoes;
    std::size_t NumOperacoes;
};

struct TContratoDados {
    const TNsDado *Namespaces;
    std::size_t NumNamespaces;
    const TDeclaracaoDado *Declaracoes;
    std::size_t NumDeclaracoes;
    const TInterfaceDado *Interfaces = nullptr;
    std::size_t NumInterfaces = 0;
};

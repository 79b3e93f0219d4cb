#pragma once
// The tables the contract generator writes from the data files of a SOAP
// service: namespaces by key and the service's wire types, in the order the
// data files declare them. Namespaces are keys here; the settings turn them
// into URIs when the contract is registered.

#include "platform/soap/SoapTipos.h"

#include <cstddef>

struct TNsDado {
    enum Tipo { Contrato, Arrays, Mensagem };
    const char *Chave;
    Tipo Espaco;
    const char *Caminho; // after the data-contract prefix; "{firma}" is the firm setting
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

struct TContratoDados {
    const TNsDado *Namespaces;
    std::size_t NumNamespaces;
    const TDeclaracaoDado *Declaracoes;
    std::size_t NumDeclaracoes;
};

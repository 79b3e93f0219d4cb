// Turns the contract data files of one SOAP service into the C++ tables the
// module registers at its initialization. It checks what it reads and fails
// the build, naming file and line, on an unknown word, kind or mark, a
// namespace or type declared twice, a reference to no type, and a total that
// differs from what the file declares.
//
//   korva_gerador_contratos --nome kContratoTms --saida Contrato.cpp a.txt b.txt ...
//
// Lines of a data file ('#' opening a word starts a comment):
//   namespace <key> contrato <path>   data-contract prefix + path ({firma}: the firm setting)
//   namespace <key> arrays|mensagem   the serializer's namespaces on the schema host
//   namespace <key> uri <URI>         a fixed URI
//   namespace <key> ajuste <Key> <default>   the [SOAPNamespaces] setting Key
//   em <key>                          the namespace of the declarations that follow
//   enum <Name>: <value> <value> ...  values in declaration order
//   lista <Name> <item>               a list type (ArrayOf...) and the kind or type of its items
//   bytes <Name>                      a byte stream type
//   tipo <Name>                       a data type; its fields follow, one a line:
//     <field> <kind or type>[(<key>)] [(req)] [(nil)] [(unq)] [(inline)] [(ref)] [item=<name>]
//   fim                               ends the data type
//   interface <Name> <key> <encoding|-> <action|-> documento|rpc
//                                     an invokable interface in namespace <key>, or in
//                                     the service namespace setting for the key "servico";
//                                     in the action "{ns}" is the namespace URI
//   op <Name> [-> <kind or type> [retorno=<element>] [marks] [item=<name>]]
//                                     an operation of the last interface and its
//                                     result; its parameters follow as fields do,
//                                     with (inout) or (out) for RPC directions; fim
//   modelo <Shape> <P>                a generic data type; its fields follow as for "tipo",
//                                    where <P> stands for the argument and lista(<P>)
//                                    for the argument's list type in its own namespace
//   instancia <Name> <Shape> <arg>    a data type made from a shape, under its own XML name
//   total namespaces|enumeracoes|valores|listas|tipos|bytes|interfaces|operacoes <n>   what this file declares

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Local {
    std::string arquivo;
    int linha = 0;
};

[[noreturn]] void Erro(const Local &l, const std::string &texto)
{
    std::cerr << l.arquivo << ':' << l.linha << ": " << texto << '\n';
    std::exit(1);
}

// Kinds of the contracts' notation and their names in the run time.
const std::map<std::string, std::string> kSimples = {
    {"text", "Texto"},        {"int32", "Int32"},     {"int64", "Int64"},       {"boolean", "Booleano"},
    {"double", "Double"},     {"decimal", "Decimal"}, {"date-time", "DataHora"}, {"bytes", "Bytes"},
    {"any", "Qualquer"},      {"int16", "Int16"},     {"uint8", "UInt8"},       {"xml", "Xml"},
};
// The interface key of the service namespace, a setting rather than a declared namespace.
const std::string kServico = "servico";

const std::map<std::string, unsigned> kMarcas = {
    {"(req)", 1}, {"(nil)", 2}, {"(unq)", 4}, {"(inline)", 8}, {"(ref)", 16}, {"(inout)", 32}, {"(out)", 64},
};

struct Referencia {
    std::string simples; // a simple kind, or empty
    std::string ns;      // the type's namespace key
    std::string nome;    // the type's XML name
    Local onde;
    bool listaDe = false; // the list type of the kind or type named, found once all is read
};

struct Campo {
    std::string nome;
    Referencia tipo;
    unsigned marcas = 0;
    std::string item;
};

struct Declaracao {
    std::string tipo; // enum, lista, bytes, tipo
    std::string ns;
    std::string nome;
    std::vector<std::string> valores;
    Referencia item;
    std::vector<Campo> campos;
    Local onde;
};

// A shape's field: its kind or type is kept as written, the parameter
// standing for the argument of each instance.
struct CampoModelo {
    std::string nome;
    std::string tipo;
    unsigned marcas = 0;
    Local onde;
};

struct Modelo {
    std::string ns;
    std::string parametro;
    std::vector<CampoModelo> campos;
};

struct Namespace {
    std::string chave;
    std::string tipo; // contrato, arrays, mensagem, uri, ajuste
    std::string caminho;
    std::string padrao;
};

struct Operacao {
    std::string nome;
    std::vector<Campo> parametros;
    bool temRetorno = false;
    Campo retorno;
};

struct Interface {
    std::string nome;
    std::string ns;
    std::string codificacao;
    std::string acao;
    bool documento = false;
    std::vector<Operacao> operacoes;
    Local onde;
};

std::vector<std::string> Palavras(const std::string &linha)
{
    std::istringstream in(linha);
    std::vector<std::string> p;
    for (std::string w; in >> w;)
        p.push_back(w);
    return p;
}

Referencia LeReferencia(const std::string &texto, const std::string &nsAtual, const Local &l)
{
    Referencia r;
    r.onde = l;
    if (kSimples.count(texto)) {
        r.simples = texto;
        return r;
    }
    const auto abre = texto.find('(');
    if (abre != std::string::npos) {
        if (texto.back() != ')' || abre == 0)
            Erro(l, "referência mal escrita: " + texto);
        r.nome = texto.substr(0, abre);
        r.ns = texto.substr(abre + 1, texto.size() - abre - 2);
    } else {
        r.nome = texto;
        r.ns = nsAtual;
    }
    return r;
}

struct Leitor {
    std::vector<Namespace> namespaces;
    std::vector<Declaracao> declaracoes;
    std::vector<Interface> interfaces;
    std::set<std::string> chaves;
    std::map<std::string, Modelo> modelos;

    static unsigned Marcas(const std::vector<std::string> &p, size_t desde, std::string *item, const Local &l)
    {
        unsigned marcas = 0;
        for (size_t i = desde; i < p.size(); ++i) {
            if (item && p[i].rfind("item=", 0) == 0)
                *item = p[i].substr(5);
            else if (kMarcas.count(p[i]))
                marcas |= kMarcas.at(p[i]);
            else
                Erro(l, "marca desconhecida: " + p[i]);
        }
        return marcas;
    }

    // A data type of a shape: the shape's fields, its parameter replaced by the argument.
    void Instancia(Declaracao &d, const Modelo &m, const std::string &argumento, const Local &l)
    {
        const std::string lista = "lista(" + m.parametro + ")";
        for (const CampoModelo &cm : m.campos) {
            Campo c;
            c.nome = cm.nome;
            c.marcas = cm.marcas;
            if (cm.tipo == m.parametro) {
                c.tipo = LeReferencia(argumento, d.ns, l);
            } else if (cm.tipo == lista) {
                c.tipo = LeReferencia(argumento, d.ns, l);
                c.tipo.listaDe = true;
            } else {
                c.tipo = LeReferencia(cm.tipo, m.ns, cm.onde);
            }
            d.campos.push_back(c);
        }
    }

    bool NamespaceExiste(const std::string &chave) const
    {
        for (const Namespace &n : namespaces)
            if (n.chave == chave)
                return true;
        return false;
    }

    static void Marcas(const std::vector<std::string> &p, size_t de, Campo &c, const Local &l)
    {
        c.marcas |= Marcas(p, de, &c.item, l);
    }

    void Arquivo(const std::string &caminho)
    {
        std::ifstream in(caminho);
        Local l{caminho, 0};
        if (!in)
            Erro(l, "arquivo não encontrado");
        std::map<std::string, long> contagem;
        std::string nsAtual;
        Declaracao *tipoAberto = nullptr;
        Operacao *opAberta = nullptr;
        Modelo *modeloAberto = nullptr;
        for (std::string linha; std::getline(in, linha);) {
            ++l.linha;
            // A comment starts at a '#' that opens a word, so a SOAP action
            // such as "urn:x#%operationName%" stays whole.
            for (size_t k = 0; k < linha.size(); ++k)
                if (linha[k] == '#' && (k == 0 || linha[k - 1] == ' ' || linha[k - 1] == '\t')) {
                    linha.erase(k);
                    break;
                }
            const std::vector<std::string> p = Palavras(linha);
            if (p.empty())
                continue;
            if (opAberta) {
                if (p[0] == "fim") {
                    opAberta = nullptr;
                    continue;
                }
                if (p.size() < 2)
                    Erro(l, "parâmetro sem tipo: " + p[0]);
                Campo c;
                c.nome = p[0];
                c.tipo = LeReferencia(p[1], interfaces.back().ns, l);
                Marcas(p, 2, c, l);
                for (const Campo &outro : opAberta->parametros)
                    if (outro.nome == c.nome)
                        Erro(l, "parâmetro repetido: " + c.nome);
                opAberta->parametros.push_back(c);
                continue;
            }
            if (modeloAberto) {
                if (p[0] == "fim") {
                    modeloAberto = nullptr;
                    continue;
                }
                if (p.size() < 2)
                    Erro(l, "campo sem tipo: " + p[0]);
                for (const CampoModelo &outro : modeloAberto->campos)
                    if (outro.nome == p[0])
                        Erro(l, "campo repetido: " + p[0]);
                modeloAberto->campos.push_back({p[0], p[1], Marcas(p, 2, nullptr, l), l});
                continue;
            }
            if (tipoAberto) {
                if (p[0] == "fim") {
                    tipoAberto = nullptr;
                    continue;
                }
                if (p.size() < 2)
                    Erro(l, "campo sem tipo: " + p[0]);
                Campo c;
                c.nome = p[0];
                c.tipo = LeReferencia(p[1], nsAtual, l);
                c.marcas = Marcas(p, 2, &c.item, l);
                for (const Campo &outro : tipoAberto->campos)
                    if (outro.nome == c.nome)
                        Erro(l, "campo repetido: " + c.nome);
                tipoAberto->campos.push_back(c);
                continue;
            }
            const std::string &palavra = p[0];
            if (palavra == "namespace") {
                const bool comCaminho = p.size() > 2 && (p[2] == "contrato" || p[2] == "uri");
                const bool ajuste = p.size() > 2 && p[2] == "ajuste";
                if (p.size() < 3 || (comCaminho && p.size() != 4) || (ajuste && p.size() != 5)
                    || (!comCaminho && !ajuste && p.size() != 3)
                    || (!comCaminho && !ajuste && p[2] != "arrays" && p[2] != "mensagem"))
                    Erro(l, "namespace mal declarado");
                if (NamespaceExiste(p[1]))
                    Erro(l, "namespace declarado duas vezes: " + p[1]);
                namespaces.push_back({p[1], p[2], comCaminho || ajuste ? p[3] : std::string(), ajuste ? p[4] : std::string()});
                ++contagem["namespaces"];
            } else if (palavra == "em") {
                if (p.size() != 2)
                    Erro(l, "em: uma chave de namespace");
                nsAtual = p[1];
                if (!NamespaceExiste(nsAtual))
                    Erro(l, "namespace não declarado: " + nsAtual);
            } else if (palavra == "interface") {
                if (p.size() != 6 || (p[5] != "documento" && p[5] != "rpc"))
                    Erro(l, "interface <Nome> <chave> <codificação|-> <ação|-> documento|rpc");
                if (p[2] != kServico && !NamespaceExiste(p[2]))
                    Erro(l, "namespace não declarado: " + p[2]);
                for (const Interface &i : interfaces)
                    if (i.nome == p[1])
                        Erro(l, "interface declarada duas vezes: " + p[1]);
                interfaces.push_back({p[1], p[2], p[3] == "-" ? "" : p[3], p[4] == "-" ? "" : p[4], p[5] == "documento", {}, l});
                ++contagem["interfaces"];
            } else if (palavra == "op") {
                if (interfaces.empty())
                    Erro(l, "op antes de \"interface\"");
                if (p.size() < 2 || (p.size() > 2 && (p[2] != "->" || p.size() < 4)))
                    Erro(l, "op <Nome> [-> <tipo> ...]");
                Interface &i = interfaces.back();
                for (const Operacao &o : i.operacoes)
                    if (o.nome == p[1])
                        Erro(l, "operação declarada duas vezes: " + p[1]);
                Operacao o;
                o.nome = p[1];
                if (p.size() > 2) {
                    o.temRetorno = true;
                    o.retorno.nome = o.nome + "Result";
                    o.retorno.tipo = LeReferencia(p[3], i.ns, l);
                    std::vector<std::string> resto;
                    for (size_t k = 4; k < p.size(); ++k) {
                        if (p[k].rfind("retorno=", 0) == 0)
                            o.retorno.nome = p[k].substr(8);
                        else
                            resto.push_back(p[k]);
                    }
                    Marcas(resto, 0, o.retorno, l);
                }
                i.operacoes.push_back(o);
                opAberta = &i.operacoes.back();
                ++contagem["operacoes"];
            } else if (palavra == "modelo") {
                if (nsAtual.empty())
                    Erro(l, "modelo antes de \"em\"");
                if (p.size() != 3)
                    Erro(l, "modelo <Nome> <parâmetro>");
                if (modelos.count(p[1]))
                    Erro(l, "modelo declarado duas vezes: " + p[1]);
                modeloAberto = &modelos[p[1]];
                modeloAberto->ns = nsAtual;
                modeloAberto->parametro = p[2];
            } else if (palavra == "enum" || palavra == "lista" || palavra == "bytes" || palavra == "tipo"
                       || palavra == "instancia") {
                if (nsAtual.empty())
                    Erro(l, palavra + " antes de \"em\"");
                if (p.size() < 2)
                    Erro(l, palavra + " sem nome");
                Declaracao d;
                d.tipo = palavra;
                d.ns = nsAtual;
                d.nome = p[1];
                d.onde = l;
                if (palavra == "enum") {
                    if (d.nome.back() != ':')
                        Erro(l, "enum <Nome>: <valores>");
                    d.nome.pop_back();
                    d.valores.assign(p.begin() + 2, p.end());
                    if (d.valores.empty())
                        Erro(l, "enumeração sem valores: " + d.nome);
                    std::set<std::string> vistos;
                    for (const std::string &v : d.valores)
                        if (!vistos.insert(v).second)
                            Erro(l, "valor repetido na enumeração " + d.nome + ": " + v);
                    ++contagem["enumeracoes"];
                    contagem["valores"] += long(d.valores.size());
                } else if (palavra == "lista") {
                    if (p.size() != 3)
                        Erro(l, "lista <Nome> <item>");
                    d.item = LeReferencia(p[2], nsAtual, l);
                    ++contagem["listas"];
                } else if (palavra == "bytes") {
                    if (p.size() != 2)
                        Erro(l, "bytes <Nome>");
                    ++contagem["bytes"];
                } else if (palavra == "instancia") {
                    if (p.size() != 4)
                        Erro(l, "instancia <Nome> <modelo> <argumento>");
                    const auto m = modelos.find(p[2]);
                    if (m == modelos.end())
                        Erro(l, "modelo não declarado: " + p[2]);
                    d.tipo = "tipo";
                    Instancia(d, m->second, p[3], l);
                    ++contagem["tipos"];
                } else {
                    if (p.size() != 2)
                        Erro(l, "tipo <Nome>");
                    ++contagem["tipos"];
                }
                if (!chaves.insert(d.ns + '\x1f' + d.nome).second)
                    Erro(l, "tipo declarado duas vezes no namespace " + d.ns + ": " + d.nome);
                declaracoes.push_back(d);
                if (palavra == "tipo")
                    tipoAberto = &declaracoes.back();
            } else if (palavra == "total") {
                if (p.size() != 3)
                    Erro(l, "total <o que> <n>");
                static const std::set<std::string> coisas = {"namespaces", "enumeracoes", "valores", "listas",
                                                              "tipos", "bytes", "interfaces", "operacoes"};
                if (!coisas.count(p[1]))
                    Erro(l, "total de quê? " + p[1]);
                const long esperado = std::stol(p[2]);
                if (contagem[p[1]] != esperado)
                    Erro(l, "total de " + p[1] + " declarado " + p[2] + ", o arquivo tem " + std::to_string(contagem[p[1]]));
            } else {
                Erro(l, "palavra desconhecida: " + palavra);
            }
        }
        if (tipoAberto)
            Erro(l, "tipo sem fim: " + tipoAberto->nome);
        if (opAberta)
            Erro(l, "operação sem fim: " + opAberta->nome);
        if (modeloAberto)
            Erro(l, "modelo sem fim");
    }

    const Declaracao *Resolve(const Referencia &r) const
    {
        for (const Declaracao &d : declaracoes)
            if (d.ns == r.ns && d.nome == r.nome)
                return &d;
        return nullptr;
    }

    // lista(<arg>) of a shape: the list type whose items are the argument,
    // declared in the argument's namespace (a simple kind's in the serializer's).
    void ResolveListas()
    {
        for (Declaracao &d : declaracoes)
            for (Campo &c : d.campos) {
                if (!c.tipo.listaDe)
                    continue;
                const Declaracao *achada = nullptr;
                for (const Declaracao &lista : declaracoes)
                    if (lista.tipo == "lista" && lista.item.simples == c.tipo.simples
                        && (c.tipo.simples.empty() ? lista.item.ns == c.tipo.ns && lista.item.nome == c.tipo.nome && lista.ns == c.tipo.ns
                                                   : true))
                        achada = &lista;
                if (!achada)
                    Erro(c.tipo.onde, "nenhuma lista de " + (c.tipo.simples.empty() ? c.tipo.nome + " (" + c.tipo.ns + ")" : c.tipo.simples));
                Referencia r;
                r.ns = achada->ns;
                r.nome = achada->nome;
                r.onde = c.tipo.onde;
                c.tipo = r;
            }
    }

    void ConfereReferencias() const
    {
        const auto confere = [this](const Referencia &r) {
            if (!r.simples.empty())
                return;
            const Declaracao *d = Resolve(r);
            if (!d)
                Erro(r.onde, "referência a um tipo inexistente: " + r.nome + " (" + r.ns + ")");
        };
        for (const Declaracao &d : declaracoes) {
            if (d.tipo == "lista")
                confere(d.item);
            for (const Campo &c : d.campos)
                confere(c.tipo);
        }
        for (const Interface &i : interfaces)
            for (const Operacao &o : i.operacoes) {
                for (const Campo &c : o.parametros)
                    confere(c.tipo);
                if (o.temRetorno)
                    confere(o.retorno.tipo);
            }
    }
};

// A C++ string literal of UTF-8 text; a byte outside ASCII is written as an
// escape closed by a literal break, so the next character never joins it.
std::string Literal(const std::string &s)
{
    std::string o = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            o += '\\';
            o += char(ch);
        } else if (ch < 0x20 || ch >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x\" \"", ch);
            o += buf;
        } else {
            o += char(ch);
        }
    }
    return o + '"';
}

std::string Tipo(const Leitor &l, const Referencia &r)
{
    if (!r.simples.empty())
        return "TSoapTipoCampo::" + kSimples.at(r.simples);
    const Declaracao *d = l.Resolve(r);
    if (d->tipo == "enum") return "TSoapTipoCampo::Enumeracao";
    if (d->tipo == "lista") return "TSoapTipoCampo::Lista";
    if (d->tipo == "bytes") return "TSoapTipoCampo::Bytes";
    return "TSoapTipoCampo::Registro";
}

std::string Parametro(const Leitor &l, const Campo &c)
{
    return "{" + Literal(c.nome) + ", " + Tipo(l, c.tipo) + ", " + Literal(c.tipo.simples.empty() ? c.tipo.ns : "") + ", "
           + Literal(c.tipo.nome) + ", " + std::to_string(c.marcas) + "u, " + Literal(c.item) + "}";
}

void EscreveInterfaces(const Leitor &l, std::ostringstream &o)
{
    for (size_t i = 0; i < l.interfaces.size(); ++i) {
        const Interface &it = l.interfaces[i];
        for (size_t k = 0; k < it.operacoes.size(); ++k) {
            const Operacao &op = it.operacoes[k];
            const std::string sufixo = std::to_string(i) + "_" + std::to_string(k);
            if (!op.parametros.empty()) {
                o << "const TParametroDado kParametros" << sufixo << "[] = {\n";
                for (const Campo &c : op.parametros)
                    o << "    " << Parametro(l, c) << ",\n";
                o << "};\n";
            }
            if (op.temRetorno)
                o << "const TParametroDado kRetorno" << sufixo << " = " << Parametro(l, op.retorno) << ";\n";
        }
        o << "const TOperacaoDado kOperacoes" << i << "[] = {\n";
        for (size_t k = 0; k < it.operacoes.size(); ++k) {
            const Operacao &op = it.operacoes[k];
            const std::string sufixo = std::to_string(i) + "_" + std::to_string(k);
            o << "    {" << Literal(op.nome) << ", " << (op.parametros.empty() ? "nullptr" : "kParametros" + sufixo) << ", "
              << op.parametros.size() << ", " << (op.temRetorno ? "&kRetorno" + sufixo : std::string("nullptr")) << "},\n";
        }
        o << "};\n\n";
    }
    if (l.interfaces.empty())
        return;
    o << "const TInterfaceDado kInterfaces[] = {\n";
    for (size_t i = 0; i < l.interfaces.size(); ++i) {
        const Interface &it = l.interfaces[i];
        o << "    {" << Literal(it.nome) << ", " << Literal(it.ns == kServico ? std::string() : it.ns) << ", " << Literal(it.codificacao) << ", " << Literal(it.acao)
          << ", " << (it.documento ? "true" : "false") << ", kOperacoes" << i << ", " << it.operacoes.size() << "},\n";
    }
    o << "};\n\n";
}

void Escreve(const Leitor &l, const std::string &nome, const std::string &saida)
{
    std::ostringstream o;
    o << "// Written by korva_gerador_contratos from the contract data files; do not edit.\n"
         "#include \"ws-clients/ContratosDados.h\"\n\nnamespace {\n\n";
    o << "const TNsDado kNamespaces[] = {\n";
    for (const Namespace &n : l.namespaces)
        o << "    {" << Literal(n.chave) << ", TNsDado::"
          << (n.tipo == "contrato" ? "Contrato" : n.tipo == "arrays" ? "Arrays" : n.tipo == "mensagem" ? "Mensagem" : n.tipo == "uri" ? "Uri" : "Ajuste")
          << ", " << Literal(n.caminho) << ", " << Literal(n.padrao) << "},\n";
    o << "};\n\n";
    int i = 0;
    for (const Declaracao &d : l.declaracoes) {
        if (d.tipo == "enum") {
            o << "const char *const kValores" << i << "[] = {";
            for (const std::string &v : d.valores)
                o << Literal(v) << ", ";
            o << "};\n";
        } else if (d.tipo == "tipo" && !d.campos.empty()) {
            o << "const TCampoDado kCampos" << i << "[] = {\n";
            for (const Campo &c : d.campos)
                o << "    {" << Literal(c.nome) << ", " << Tipo(l, c.tipo) << ", " << Literal(c.tipo.simples.empty() ? c.tipo.ns : "")
                  << ", " << Literal(c.tipo.nome) << ", " << c.marcas << "u, " << Literal(c.item) << "},\n";
            o << "};\n";
        }
        ++i;
    }
    o << "\nconst TDeclaracaoDado kDeclaracoes[] = {\n";
    i = 0;
    for (const Declaracao &d : l.declaracoes) {
        o << "    {TDeclaracaoDado::";
        if (d.tipo == "enum")
            o << "Enumeracao, " << Literal(d.ns) << ", " << Literal(d.nome) << ", kValores" << i << ", " << d.valores.size()
              << ", TSoapTipoCampo::Texto, \"\", \"\", nullptr, 0},\n";
        else if (d.tipo == "lista")
            o << "Lista, " << Literal(d.ns) << ", " << Literal(d.nome) << ", nullptr, 0, " << Tipo(l, d.item) << ", "
              << Literal(d.item.simples.empty() ? d.item.ns : "") << ", " << Literal(d.item.nome) << ", nullptr, 0},\n";
        else if (d.tipo == "bytes")
            o << "Bytes, " << Literal(d.ns) << ", " << Literal(d.nome) << ", nullptr, 0, TSoapTipoCampo::Bytes, \"\", \"\", nullptr, 0},\n";
        else
            o << "Registro, " << Literal(d.ns) << ", " << Literal(d.nome) << ", nullptr, 0, TSoapTipoCampo::Registro, \"\", \"\", "
              << (d.campos.empty() ? std::string("nullptr") : "kCampos" + std::to_string(i)) << ", " << d.campos.size() << "},\n";
        ++i;
    }
    o << "};\n\n";
    EscreveInterfaces(l, o);
    o << "} // namespace\n\n";
    o << "extern const TContratoDados " << nome << " = {kNamespaces, " << l.namespaces.size() << ", kDeclaracoes, "
      << l.declaracoes.size() << ", " << (l.interfaces.empty() ? "nullptr" : "kInterfaces") << ", " << l.interfaces.size()
      << "};\n";

    // Written only when it changed, so an unchanged table is not compiled again.
    std::ifstream antigo(saida);
    std::stringstream atual;
    atual << antigo.rdbuf();
    if (antigo && atual.str() == o.str())
        return;
    std::ofstream out(saida, std::ios::trunc);
    out << o.str();
    if (!out)
        Erro({saida, 0}, "não foi possível escrever");
}

} // namespace

int main(int argc, char **argv)
{
    std::string nome, saida;
    std::vector<std::string> arquivos;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--nome" && i + 1 < argc)
            nome = argv[++i];
        else if (a == "--saida" && i + 1 < argc)
            saida = argv[++i];
        else
            arquivos.push_back(a);
    }
    if (nome.empty() || saida.empty() || arquivos.empty()) {
        std::cerr << "uso: korva_gerador_contratos --nome <tabela> --saida <arquivo.cpp> <dados>...\n";
        return 2;
    }
    Leitor l;
    for (const std::string &a : arquivos)
        l.Arquivo(a);
    l.ResolveListas();
    l.ConfereReferencias();
    Escreve(l, nome, saida);
    return 0;
}

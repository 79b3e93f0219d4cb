/*
 * Keeps one map from routine name to a typed function pointer. Registration overloads write to it,
 * and the typed look-ups return the pointer only when both name and signature match. A caller that
 * gets nullptr can raise the unavailable-routine error through RotinaIndisponivel.
 */
#include "frame/placeholders/ServicosVizinhos.h"

#include "platform/rtl/Exceptions.h"

#include <map>
#include <string>
#include <variant>

namespace {

using TRotina = std::variant<TRotinaRemessa, TRotinaRetorno, TRotinaBoleto, TRotinaDuplicata, TRotinaFormulario>;

// The function-local static is built on first use, so registering works even during another unit's
// static initialization.
std::map<std::string, TRotina> &Registro()
{
    static std::map<std::string, TRotina> rotinas;
    return rotinas;
}

template <class F>
F Procura(const char *rotina)
{
    const auto &registro = Registro();
    const auto it = registro.find(rotina);
    if (it == registro.end()) return nullptr;
    // A name registered with another signature is not this routine.
    const F *funcao = std::get_if<F>(&it->second);
    // For example, a name registered as TRotinaBoleto but requested as TRotinaRemessa gives
    // nullptr, never a call through the wrong type.
    return funcao ? *funcao : nullptr;
}

} // namespace

// The pointer's type picks the overload and the variant alternative; assignment replaces any
// earlier entry, even one of another signature.
void RegistraRotina(const char *rotina, TRotinaRemessa funcao) { Registro()[rotina] = funcao; }
void RegistraRotina(const char *rotina, TRotinaRetorno funcao) { Registro()[rotina] = funcao; }
void RegistraRotina(const char *rotina, TRotinaBoleto funcao) { Registro()[rotina] = funcao; }
void RegistraRotina(const char *rotina, TRotinaDuplicata funcao) { Registro()[rotina] = funcao; }
void RegistraRotina(const char *rotina, TRotinaFormulario funcao) { Registro()[rotina] = funcao; }

// Procura is local to this unit, so each supported signature needs its own specialization here.
template <> TRotinaRemessa RotinaRegistrada<TRotinaRemessa>(const char *rotina) { return Procura<TRotinaRemessa>(rotina); }
template <> TRotinaRetorno RotinaRegistrada<TRotinaRetorno>(const char *rotina) { return Procura<TRotinaRetorno>(rotina); }
template <> TRotinaBoleto RotinaRegistrada<TRotinaBoleto>(const char *rotina) { return Procura<TRotinaBoleto>(rotina); }
template <> TRotinaDuplicata RotinaRegistrada<TRotinaDuplicata>(const char *rotina) { return Procura<TRotinaDuplicata>(rotina); }
template <> TRotinaFormulario RotinaRegistrada<TRotinaFormulario>(const char *rotina) { return Procura<TRotinaFormulario>(rotina); }

QStringList RotinasRegistradas()
{
    QStringList nomes;
    // The map is ordered, so names come out sorted, not in registration order.
    for (const auto &[nome, rotina] : Registro()) nomes << QString::fromStdString(nome);
    return nomes;
}

void RotinaIndisponivel(const char *exportacao)
{
    throw Exception(QStringLiteral("Rotina não disponível neste módulo: %1.").arg(QLatin1String(exportacao)));
}

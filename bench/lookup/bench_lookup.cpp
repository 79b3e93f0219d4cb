// Each lookup dialog opened over a table of 10,000 rows and confirmed at
// once: the wrapped statement run, the grid filled and the window shown.
// The 5Report figure includes its two searches on showing.

#include "bench/ModuloCarregado.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/C_PesquisaGlobal5Report.h"
#include "frame/KorvaFin.h"
#include "platform/db/HostSession.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A fixture built on first use seeds the table, loads the module and installs hooks that answer
// modal forms without a user. Each benchmark calls M() before its timing loop, so this setup stays
// out of the figures, then opens one dialog per iteration. The fixture and its rows are shared by
// the four benchmarks.
const QString kSql = QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM korva_fin.bench_pesquisa");

// Confirms every modal form as soon as it is shown.
class Confirma : public DialogHooks {
public:
    int Message(const TMessageRequest &) override { return mrOk; }
    bool Input(const QString &, const QString &, QString &) override { return false; }
    // Setting the result while the form is being shown lets the modal call end by itself; without
    // it the benchmark would wait for a user.
    void ModalShown(TForm *form) override { form->SetModalResult(mrOk); }
    void ModalUnanswered(TForm *) override {}
    bool FileDialog(TOpenDialog &) override { return false; }
    bool PrintDialog(TPrintDialog &) override { return false; }
};

struct Modulo {
    Modulo()
    {
        // The table is created under korva_owner so that role owns it, and RESET ROLE returns to
        // the connecting role for the insert. CREATE TABLE has no IF NOT EXISTS, so the table must
        // not exist yet. g % 500 spreads the rows over 500 cities, 20 each: row 1234 gets 'Cidade
        // 234'.
        korvatest::AdminExec(QStringLiteral(
            "SET ROLE korva_owner;"
            "CREATE TABLE korva_fin.bench_pesquisa (codigo numeric(10) PRIMARY KEY, nome varchar(60), cidade varchar(30));"
            "RESET ROLE;"
            "INSERT INTO korva_fin.bench_pesquisa SELECT g, 'Cliente ' || g, 'Cidade ' || (g % 500)"
            "  FROM generate_series(1, 10000) g; ANALYZE korva_fin.bench_pesquisa;"));
        host = CarregaModulo();
        InstallDialogHooks(&hooks);
    }
    std::unique_ptr<HostSession> host;
    // Installed by address, so it must stay alive while dialogs open; the static Modulo in M()
    // ensures that.
    Confirma hooks;
};

Modulo &M()
{
    static Modulo modulo;
    return modulo;
}

void BM_PesquisaGlobal(benchmark::State &state)
{
    M();
    for (auto _ : state) {
        // Set again on each pass, so this assignment is part of the measured time.
        F_PesquisaGlobal->Query->SQL().SetLines({kSql, QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch")});
        F_PesquisaGlobal->ResultField = 1;
        F_PesquisaGlobal->WordSearch = true;
        benchmark::DoNotOptimize(F_PesquisaGlobal->Open());
    }
}

void BM_PesquisaGlobal2(benchmark::State &state)
{
    M();
    for (auto _ : state)
        benchmark::DoNotOptimize(F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch));
}

void BM_PesquisaGlobal5(benchmark::State &state)
{
    M();
    for (auto _ : state)
        benchmark::DoNotOptimize(F_PesquisaGlobal5->Open(kSql, 1, 2, 3, pgWordSearch, QStringLiteral("NOME")));
}

void BM_PesquisaGlobal5Report(benchmark::State &state)
{
    M();
    for (auto _ : state) {
        // Selects a constant 0 as SEL ahead of the columns in kSql, so that constant cannot be
        // reused here.
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME, CIDADE FROM korva_fin.bench_pesquisa");
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
        benchmark::DoNotOptimize(F_PesquisaGlobal5Report->Open());
    }
}

BENCHMARK(BM_PesquisaGlobal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaGlobal2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaGlobal5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaGlobal5Report)->Unit(benchmark::kMillisecond);

} // namespace

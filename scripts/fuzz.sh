#!/usr/bin/env bash
# Builds the clang-14 libFuzzer targets (never part of the CMake build or CI)
# and runs one of them for a number of seconds.
#
#   scripts/fuzz.sh [seconds] [target] [build dir]
#
# seconds defaults to 60; target (retorno_cnab240, codigos_pagar, retorno_cobranca, resposta_soap,
# codigo_barras_titulo) defaults to
# retorno_cnab240; the build dir (default build-fuzz) holds the binaries, the
# working corpus and the log.
# Crashes are written there as crash-* files and make the script fail.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-60}"
TARGET="${2:-retorno_cnab240}"
OUT="${3:-$ROOT/build-fuzz}"

need=()
command -v clang++-14 >/dev/null 2>&1 || need+=(clang-14)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "fuzz: installing ${need[*]} needs root or sudo" >&2; exit 1; }
    SUDO=(sudo)
  fi
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# The platform's run-time units the readers use, compiled again with the
# fuzzer's instrumentation; Qt Core is the only library linked.
RTL=(platform/rtl/TDateTime.cpp platform/rtl/Currency.cpp platform/rtl/FormatSettings.cpp
     platform/rtl/Exceptions.cpp platform/rtl/BankFile.cpp)
case "$TARGET" in
  retorno_cnab240)
    # The reader takes its positions from the remittance layouts' tables.
    SOURCES=(bank-return/fuzz/RetornoCnab240_fuzz.cpp bank-return/RetornoCnab240.cpp bank-return/RetornoBancos.cpp
             remittance/Cnab240.cpp remittance/CampoRemessa.cpp remittance/ModeloRemessa.cpp
             frame/Rotinas.cpp boleto/DigitosCodigoBarras.cpp boleto/FatorVencimento.cpp
             platform/rtl/AtomicFile.cpp "${RTL[@]}")
    CORPUS_SEED="$ROOT/bank-return/fuzz/corpus"
    ;;
  codigos_pagar)
    SOURCES=(payables/core/fuzz/CodigosPagar_fuzz.cpp payables/core/CodigoBarraBoleto.cpp
             payables/core/CodigoBarraArrecadacao.cpp payables/core/DecimalExato.cpp
             frame/Rotinas.cpp boleto/DigitosCodigoBarras.cpp "${RTL[@]}")
    CORPUS_SEED="$ROOT/payables/core/fuzz/corpus"
    ;;
  retorno_cobranca)
    # The collection return readers of the boleto engine; the registry
    # brings every bank unit with it.
    SOURCES=(boleto/fuzz/RetornoCobranca_fuzz.cpp boleto/kzCobranca.cpp boleto/kzCobRegras.cpp
             boleto/kzCobArquivo.cpp boleto/kzCobLeiaute.cpp boleto/kzCobCnab400.cpp
             boleto/kzCob104Cnab240.cpp boleto/kzCob104Cnab400.cpp
             boleto/DigitosCodigoBarras.cpp boleto/FatorVencimento.cpp platform/rtl/AtomicFile.cpp "${RTL[@]}")
    for unidade in "$ROOT"/boleto/kzCob[0-9][0-9][0-9].cpp; do SOURCES+=("${unidade#"$ROOT"/}"); done
    CORPUS_SEED="$ROOT/boleto/fuzz/corpus"
    ;;
  resposta_soap)
    # The SOAP reply reader with its descriptors and registries.
    SOURCES=(platform/soap/fuzz/RespostaSoap_fuzz.cpp platform/soap/SoapXml.cpp platform/soap/SoapTipos.cpp
             platform/soap/SoapRegistro.cpp platform/rtl/Exceptions.cpp)
    CORPUS_SEED="$ROOT/platform/soap/fuzz/corpus"
    ;;
  codigo_barras_titulo)
    # The credit identification's bank number cut, over the boleto engine's
    # bank rules and bar-code digits.
    SOURCES=(credit-identification/fuzz/CodigoBarrasTitulo_fuzz.cpp credit-identification/CodigoBarrasTitulo.cpp
             boleto/kzCobranca.cpp boleto/kzCobRegras.cpp boleto/kzCobArquivo.cpp boleto/kzCobLeiaute.cpp
             boleto/kzCobCnab400.cpp boleto/kzCob104Cnab240.cpp boleto/kzCob104Cnab400.cpp
             boleto/DigitosCodigoBarras.cpp boleto/FatorVencimento.cpp platform/rtl/AtomicFile.cpp "${RTL[@]}")
    for unidade in "$ROOT"/boleto/kzCob[0-9][0-9][0-9].cpp; do SOURCES+=("${unidade#"$ROOT"/}"); done
    CORPUS_SEED="$ROOT/credit-identification/fuzz/corpus"
    ;;
  *) echo "fuzz: unknown target $TARGET" >&2; exit 1 ;;
esac

mkdir -p "$OUT/corpus-$TARGET"
BIN="$OUT/fuzz_$TARGET"
src=()
for s in "${SOURCES[@]}"; do src+=("$ROOT/$s"); done
# shellcheck disable=SC2046
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT" $(pkg-config --cflags Qt6Core) "${src[@]}" $(pkg-config --libs Qt6Core) -o "$BIN"

cp -n "$CORPUS_SEED"/* "$OUT/corpus-$TARGET/" 2>/dev/null || true
cd "$OUT"
echo "fuzz: running $TARGET for $SECONDS_TO_RUN s"
status=0
"$BIN" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -rss_limit_mb=4096 -print_final_stats=1 \
  "$OUT/corpus-$TARGET" >"$OUT/fuzz_$TARGET.log" 2>&1 || status=$?
grep -E "^#[0-9]+ +(pulse|DONE)|ERROR|SUMMARY|stat::" "$OUT/fuzz_$TARGET.log" | tail -n 12 || true
if [ "$status" -ne 0 ] || ls "$OUT"/crash-* "$OUT"/leak-* "$OUT"/timeout-* >/dev/null 2>&1; then
  echo "fuzz: $TARGET failed (status $status); see $OUT/fuzz_$TARGET.log" >&2
  exit 1
fi
echo "fuzz: $TARGET ran $SECONDS_TO_RUN s without a fault"

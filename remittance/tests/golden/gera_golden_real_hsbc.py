#!/usr/bin/env python3
"""Builds the Banco Real (356) and HSBC (399) payment-file goldens field by
field from the banks' record tables, with the data the core tests give the
writer. It shares no code with the writer: each record is typed here position
by position, so a golden says what the bank expects, not what the writer did.

Run from this folder: python3 gera_golden_real_hsbc.py
"""
import datetime
import unicodedata
from decimal import Decimal, ROUND_HALF_UP


def z(valor, n):
    """Zeros on the left to n; a longer value is a mistake in the data."""
    valor = str(valor)
    assert len(valor) <= n, (valor, n)
    return valor.rjust(n, "0")


def s(valor, n):
    """Blanks on the right to n."""
    valor = str(valor)
    assert len(valor) <= n, (valor, n)
    return valor.ljust(n, " ")


def sem_acento(texto):
    return "".join(c for c in unicodedata.normalize("NFD", texto) if not unicodedata.combining(c))


def maiusculas(texto):
    """a to z only; accented letters keep their case."""
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in texto)


def t(texto, n):
    """first n, upper, blank-filled, plain (upper before the accents go)."""
    return s(sem_acento(maiusculas(texto))[:n], n)


def ta(texto, n):
    """plain, first n, upper, blank-filled."""
    return s(maiusculas(sem_acento(texto))[:n], n)


def digitos(texto):
    return "".join(c for c in texto if c.isdigit())


def cents(valor, n):
    c = (Decimal(valor) * 100).quantize(Decimal(1), rounding=ROUND_HALF_UP)
    return z(int(c), n)


def d8(data):
    return data.strftime("%d%m%Y")


def registro(*campos):
    linha = "".join(campos)
    assert len(linha) == 240, (len(linha), linha)
    return linha


def grava(nome, linhas):
    with open(nome, "wb") as f:
        for linha in linhas:
            f.write(linha.encode("cp1252") + b"\r\n")


def brancos(n):
    return " " * n


def zeros(n):
    return "0" * n


AGORA = datetime.datetime(2026, 12, 17, 10, 30, 15)
PAGAMENTO = datetime.date(2026, 12, 18)
VENCIMENTO = datetime.date(2026, 12, 20)
RAZAO_EMPRESA = "Frigorífico Três Irmãos Ltda"
CNPJ_EMPRESA = "12345678000195"
CNPJ_FAVORECIDO = "11222333000181"


def digito_geral(codigo43):
    """FEBRABAN modulo 11 over the 43 positions without the digit."""
    soma, peso = 0, 2
    for c in reversed(codigo43):
        soma += int(c) * peso
        peso = 2 if peso == 9 else peso + 1
    d = 11 - soma % 11
    return 1 if d in (0, 10, 11) else d


def fator(data):
    dias = (data - datetime.date(1997, 10, 7)).days
    if data >= datetime.date(2025, 2, 22):
        return (dias - 1000) % 9000 + 1000
    return dias


# ---------------------------------------------------------------- Banco Real

def real_convenio():
    return s(z("1234", 4) + z("98765", 7) + "PG", 20)


def real_empresa():
    """Positions 18-102 of both headers."""
    return ("2" + z(CNPJ_EMPRESA, 14) + real_convenio() + z("1234", 5) + s("5", 1) + z("98765", 12)
            + s("7", 1) + s("", 1) + t(RAZAO_EMPRESA, 30))


def real_header():
    return registro("356", "0000", "0", brancos(9), real_empresa(), s("ABN AMRO REAL S.A.", 30), brancos(10), "1",
                    d8(AGORA), AGORA.strftime("%H%M%S"), z("42", 6), "040", "00000", brancos(69))


def real_header_lote(lote, finalidade, modalidade, versao):
    return registro("356", z(lote, 4), "1", "C", z(finalidade, 2), z(modalidade, 2), versao, " ", real_empresa(),
                    brancos(40), t("Rua das Flores, 100", 30), brancos(20), t("Chapecó", 20), z("89800", 5),
                    z("000", 3), t("SC", 2), brancos(18))


def real_inicio(lote, seq, letra):
    return "356" + z(lote, 4) + "3" + z(seq, 5) + letra


def real_trailer_lote(lote, registros, total):
    return registro("356", z(lote, 4), "5", brancos(9), z(registros, 6), cents(total, 18), zeros(18), "000000",
                    brancos(175))


def real_trailer_arquivo(lotes, registros):
    return registro("356", "9999", "9", brancos(9), z(lotes, 6), z(registros, 6), "000000", brancos(205))


def real_a(lote, seq, face):
    # A late title of 100.00 at bank 341: fine 5 and interest 2 make a face
    # value of 93.00.
    return registro(real_inicio(lote, seq, "A"), "0", "00", z("018", 3), z("341", 3), z("0123", 5), s("4", 1),
                    z("123456", 12), "7", " ", t("Açougue São Jorge", 30), s("501", 20), d8(VENCIMENTO), "BRL",
                    zeros(15), cents(face, 15), brancos(20), zeros(8), zeros(15), brancos(52), "0", brancos(10))


def real_b(lote, seq):
    return registro(real_inicio(lote, seq, "B"), brancos(3), "2", z(CNPJ_FAVORECIDO, 14), ta("Av. Brasil, 500", 30),
                    brancos(20), ta("Centro", 15), ta("São Paulo", 20), "01310", s("100", 3), "SP", zeros(8),
                    zeros(15), cents("0", 15), cents("0", 15), cents("2.00", 15), cents("5.00", 15), brancos(15), "0",
                    brancos(14))


def real_j(lote, seq, codigo, razao, vencimento, face, sequencial, nosso):
    return registro(real_inicio(lote, seq, "J"), "0", "00", z(codigo, 44), t(razao, 30), d8(vencimento),
                    cents(face, 15), cents("0", 15), cents("0", 15), d8(PAGAMENTO), cents(face, 15), zeros(15),
                    t(sequencial, 20), s(nosso, 20), brancos(18))


def real_n(lote, seq, face, sequencial, resto):
    return registro(real_inicio(lote, seq, "N"), "0", "00", t(sequencial, 20), brancos(20),
                    t("Frigorífico Três Irmãos", 30), d8(PAGAMENTO), cents(face, 15), resto, brancos(10))


def real_dois_lotes():
    codigo = "001" + "9" + "3" + "8121" + cents("250.00", 10) + s("0000001234567890123456789", 25)
    return [
        real_header(),
        real_header_lote(1, "01", "01", "030"),
        real_a(1, 1, "93.00"),
        real_b(1, 2),
        real_trailer_lote(1, 4, "93.00"),
        real_header_lote(2, "01", "31", "030"),
        real_j(2, 1, codigo, "Distribuidora Sul", VENCIMENTO, "250.00", "503", "NN-77"),
        real_trailer_lote(2, 3, "250.00"),
        real_trailer_arquivo(2, 9),
    ]


def real_codigo_barras():
    linhas = [real_header(), real_header_lote(1, "01", "31", "030")]
    total = Decimal(0)
    for seq, (vencimento, valor, sequencial) in enumerate(
            [(datetime.date(2020, 1, 1), "123.45", "511"), (datetime.date(2025, 2, 22), "10.00", "512")], start=1):
        sem_digito = "237" + "9" + z(fator(vencimento), 4) + cents(valor, 10) + s("1234567890123456789012345", 25)
        codigo = sem_digito[:4] + str(digito_geral(sem_digito)) + sem_digito[4:]
        linhas.append(real_j(1, seq, codigo, "Distribuidora Sul", vencimento, valor, sequencial, ""))
        total += Decimal(valor)
    linhas += [real_trailer_lote(1, 4, total), real_trailer_arquivo(1, 6)]
    return linhas


def real_tributos():
    barras = "85890000006000000123456789012345678901234567"
    o = registro(real_inicio(1, 1, "O"), "0", "00", s(barras, 44), t("Distribuidora Sul", 30), d8(VENCIMENTO),
                 d8(PAGAMENTO), cents("600.00", 15), t("601", 20), s("NN1", 20), brancos(78))
    w = registro("356", z(1, 4), "3", z(2, 5), "W", "1", "1", brancos(160), "01", s("0181", 6), s("1", 2),
                 s(CNPJ_EMPRESA, 14), s("FGTS0001", 16), z("123", 9), z("4", 2), brancos(13))
    n19 = real_n(2, 1, "80.00", "602", brancos(120))
    tributo18 = (s("6106", 6) + z("1", 2) + z(CNPJ_EMPRESA, 14) + s("18", 2) + z("202611", 8)
                 + cents("10000.00", 15) + z("600", 7) + cents("600.00", 15) + cents("1.00", 15) + cents("2.00", 15)
                 + brancos(21))
    n18 = real_n(3, 1, "600.00", "603", tributo18)
    return [
        real_header(),
        real_header_lote(1, "01", "11", "010"), o, w, real_trailer_lote(1, 4, "600.00"),
        real_header_lote(2, "01", "19", "010"), n19, real_trailer_lote(2, 3, "80.00"),
        real_header_lote(3, "01", "18", "010"), n18, real_trailer_lote(3, 3, "600.00"),
        real_trailer_arquivo(3, 12),
    ]


# ---------------------------------------------------------------------- HSBC

CIDADE_HSBC = "São Lourenço do Oeste"   # 21 characters


def hsbc_empresa(digito):
    """Positions 18-102 of both headers."""
    return ("2" + z(CNPJ_EMPRESA.rjust(15, "0")[1:15], 14) + z("123456", 6) + brancos(14) + z("1234", 5) + " "
            + z("98765", 12) + s(digito, 1) + " " + t(RAZAO_EMPRESA, 30))


def hsbc_header():
    return registro("399", "0000", "0", brancos(9), hsbc_empresa("7"), t("HSBC Bank Brasil S.A.", 30), brancos(10),
                    "1", d8(AGORA), AGORA.strftime("%H%M%S"), z("42", 6), "020", "01600", "CPG", "Y2K", brancos(3),
                    brancos(11), brancos(49))


def hsbc_header_lote(lote, finalidade, modalidade):
    pos10 = "01" if modalidade in ("30", "31") else z(finalidade, 2)
    return registro("399", z(lote, 4), "1", "C", pos10, z(modalidade, 2), "020", " ", hsbc_empresa("7"),
                    brancos(40), t("Rua das Flores, 100", 30), brancos(5), brancos(15), t(CIDADE_HSBC, 20),
                    z("89800", 5), z("000", 3), t("SC", 2), "N", brancos(17))


def hsbc_inicio(lote, seq, letra):
    return "399" + z(lote, 4) + "3" + z(seq, 5) + letra


def hsbc_trailer_lote(lote, registros, total, boleto):
    fim = " " + zeros(15) + brancos(183) if boleto else brancos(199)
    return registro("399", z(lote, 4), "5", brancos(9), z(registros, 6), brancos(3), cents(total, 15), fim)


def hsbc_trailer_arquivo(lotes, registros):
    return registro("399", "9999", "9", brancos(9), z(lotes, 6), z(registros, 6), brancos(211))


def hsbc_a(lote, seq, agencia, conta, digito, razao, sequencial, credito):
    return registro(hsbc_inicio(lote, seq, "A"), "0", "00", t("018", 3), z("399", 3), agencia, " ", conta, digito,
                    " ", t(razao, 30), s(sequencial, 16), brancos(4), d8(VENCIMENTO), s("R$", 3), brancos(17),
                    cents(credito, 13), "N", brancos(30), brancos(12), brancos(40), brancos(12), "0", brancos(10))


def hsbc_b(lote, seq):
    return registro(hsbc_inicio(lote, seq, "B"), brancos(3), "2", z(CNPJ_FAVORECIDO.rjust(15, "0")[1:15], 14),
                    ta("Av. Brasil, 500", 30), brancos(5), brancos(15), ta("Centro", 15), ta("São Paulo", 20),
                    s("01310", 5), s("100", 3), s("SP", 2), brancos(113))


def hsbc_creditos():
    return [
        hsbc_header(),
        hsbc_header_lote(1, "01", "01"),
        hsbc_a(1, 1, z("0123", 5), z("1234567", 12), "8", "Açougue São Jorge", "701", "1500.00"),
        hsbc_b(1, 2),
        hsbc_a(1, 3, z("0123", 5), z("7788", 12), " ", "Filial Concórdia", "702", "250.50"),
        hsbc_b(1, 4),
        hsbc_trailer_lote(1, 6, "1750.50", False),
        # INSS: 300.00 with a fine of 6.00 and interest of 1.50 credits 292.50.
        hsbc_header_lote(2, "01", "34"),
        hsbc_a(2, 1, "00000", zeros(12), "0", "Açougue São Jorge", "703", "292.50"),
        hsbc_b(2, 2),
        registro(hsbc_inicio(2, 3, "D"), brancos(25), z(CNPJ_FAVORECIDO.rjust(15, "0")[1:15], 14), z("2100", 4),
                 z("122026", 6), cents("292.50", 15), "000000000000000", cents("7.50", 15), brancos(132)),
        hsbc_trailer_lote(2, 5, "292.50", False),
        hsbc_header_lote(3, "01", "07"),
        hsbc_a(3, 1, "00000", "111111111111", "1", "Açougue São Jorge", "704", "50.00"),
        hsbc_b(3, 2),
        hsbc_trailer_lote(3, 4, "50.00", False),
        hsbc_header_lote(4, "01", "05"),
        hsbc_a(4, 1, "00000", z("5555", 12), "2", "Açougue São Jorge", "705", "75.00"),
        hsbc_b(4, 2),
        hsbc_trailer_lote(4, 4, "75.00", False),
        hsbc_trailer_arquivo(4, 21),
    ]


def hsbc_j(seq, documento, valor_titulo, desconto, acrescimo, sequencial):
    return registro(hsbc_inicio(1, seq, "J"), "0", "00", z("399", 3), "9", "5", z("1234", 4), cents(documento, 10),
                    s("ABC1234567890123456789012", 25), t("Distribuidora Sul", 30), z("20122026", 8), brancos(2),
                    cents(valor_titulo, 13), brancos(2), cents(desconto, 13), brancos(2), cents(acrescimo, 13),
                    d8(PAGAMENTO), brancos(2), cents(documento, 13), brancos(2), z("0", 13), t(sequencial, 20),
                    brancos(20), brancos(2), "N", brancos(15))


def hsbc_boletos():
    return [
        hsbc_header(),
        hsbc_header_lote(1, "05", "31"),
        # A rebate of 5.00 on 200.00: the title is worth 205.00, 5.00 of discount.
        hsbc_j(1, "200.00", "205.00", "5.00", "0", "801"),
        # Expenses of 3.00 on 103.00: worth 100.00, 3.00 of surcharge.
        hsbc_j(2, "100.00", "100.00", "0", "3.00", "802"),
        hsbc_j(3, "50.00", "50.00", "0", "0", "803"),
        hsbc_trailer_lote(1, 5, "355.00", True),
        hsbc_trailer_arquivo(1, 7),
    ]


if __name__ == "__main__":
    grava("real_dois_lotes.rem", real_dois_lotes())
    grava("real_codigo_barras.rem", real_codigo_barras())
    grava("real_tributos.rem", real_tributos())
    grava("hsbc_creditos.rem", hsbc_creditos())
    grava("hsbc_boletos.rem", hsbc_boletos())

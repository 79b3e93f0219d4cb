#!/usr/bin/env python3
"""Builds the Santander payment-file golden files position by position from
the bank's record layout, independently of the module's writer. Each record
is a list of (start, width, text); the script checks that the fields touch,
that every text has its width and that each line has 240 characters, then
writes the files in Windows-1252 with CR LF.

Run from this folder: python3 santander_golden.py
"""

ACENTOS = {
    "á": "a", "à": "a", "â": "a", "ã": "a", "é": "e", "ê": "e", "í": "i", "ó": "o", "ô": "o", "õ": "o",
    "ú": "u", "ç": "c", "Á": "A", "À": "A", "Â": "A", "Ã": "A", "É": "E", "Ê": "E", "Í": "I", "Ó": "O",
    "Ô": "O", "Õ": "O", "Ú": "U", "Ç": "C", "'": " ", '"': " ",
}


def upper(t):  # a to z only
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in t)


def plain(t):
    return "".join(ACENTOS.get(c, c) for c in t)


def digits(t):
    return "".join(c for c in t if c.isdigit())


def z(t, n):
    assert len(t) <= n, (t, n)
    return "0" * (n - len(t)) + t


def b(t, n):
    assert len(t) <= n, (t, n)
    return t + " " * (n - len(t))


def up_plain(t, n):  # first n, upper, then plain
    return b(plain(upper(t[:n])), n)


def plain_up(t, n):  # plain, first n, upper
    return b(upper(plain(t)[:n]), n)


def cents(v, n):  # v in cents already
    return z(str(v), n)


def record(fields):
    line = ""
    for start, width, text in fields:
        assert start == len(line) + 1, (start, len(line) + 1, text)
        assert len(text) == width, (start, width, text)
        line += text
    assert len(line) == 240, len(line)
    return line


# The paying account and batch.
AGORA_DATA, AGORA_HORA = "17122026", "103015"
PAGAMENTO = "18122026"
EMPRESA = "Frigorífico Três Irmãos Ltda"
IDENT = z("123456", 20)
CONVENIO = "033" + "1234" + z("123456", 12)


def empresa():
    return [
        (18, 1, "2"),
        (19, 14, "12345678000195"),
        (33, 20, z(CONVENIO, 20)),
        (53, 5, z("1234", 5)),
        (58, 1, "5"),
        (59, 12, z("98765", 12)),
        (71, 1, "7"),
        (72, 1, " "),
        (73, 30, up_plain(EMPRESA, 30)),
    ]


def header_arquivo():
    return record([(1, 3, "033"), (4, 4, "0000"), (8, 1, "0"), (9, 9, " " * 9)] + empresa() + [
        (103, 30, b("Banco Santander", 30)),
        (133, 10, " " * 10),
        (143, 1, "1"),
        (144, 8, AGORA_DATA),
        (152, 6, AGORA_HORA),
        (158, 6, z("42", 6)),
        (164, 3, "060"),
        (167, 5, "00000"),
        (172, 69, " " * 69),
    ])


def header_lote(lote, finalidade, lancamento, versao):
    return record([(1, 3, "033"), (4, 4, z(str(lote), 4)), (8, 1, "1"), (9, 1, "C"), (10, 2, finalidade),
                   (12, 2, lancamento), (14, 3, versao), (17, 1, " ")] + empresa() + [
        (103, 40, " " * 40),
        (143, 30, up_plain("Rua das Flores, 100", 30)),
        (173, 5, "00000"),
        (178, 15, " " * 15),
        (193, 20, up_plain("Chapecó", 20)),
        (213, 5, "89800"),
        (218, 3, "000"),
        (221, 2, "SC"),
        (223, 18, " " * 18),
    ])


def trailer_lote(lote, registros, centavos):
    return record([(1, 3, "033"), (4, 4, z(str(lote), 4)), (8, 1, "5"), (9, 9, " " * 9),
                   (18, 6, z(str(registros), 6)), (24, 18, cents(centavos, 18)), (42, 18, "0" * 18),
                   (60, 6, "000000"), (66, 175, " " * 175)])


def trailer_arquivo(lotes, registros):
    return record([(1, 3, "033"), (4, 4, "9999"), (8, 1, "9"), (9, 9, " " * 9), (18, 6, z(str(lotes), 6)),
                   (24, 6, z(str(registros), 6)), (30, 211, " " * 211)])


def inicio(lote, seq, letra):
    return [(1, 3, "033"), (4, 4, z(str(lote), 4)), (8, 1, "3"), (9, 5, z(str(seq), 5)), (14, 1, letra),
            (15, 1, "0"), (16, 2, "00")]


# The supplier of every item (the test fixture's credit title).
FAVORECIDO = "Açougue São Jorge"


def segmento_a(lote, seq, item):
    return record(inicio(lote, seq, "A") + [
        (18, 3, item["compensacao"]),
        (21, 3, "341"),
        (24, 5, "00123"),
        (29, 1, " "),
        (30, 12, z(item["conta"], 12)),
        (42, 1, item["digito"][0]),
        (43, 1, (item["digito"] + " ")[1]),
        (44, 30, up_plain(FAVORECIDO, 30)),
        (74, 20, b(str(item["seq"]), 20)),
        (94, 8, PAGAMENTO),
        (102, 3, "BRL"),
        (105, 15, "0" * 15),
        (120, 15, cents(item["v"], 15)),
        (135, 20, "0" * 20),
        (155, 8, "0" * 8),
        (163, 15, cents(item["v"], 15)),
        (178, 40, b(item.get("observacao", ""), 40)),
        (218, 12, " " * 12),
        (230, 1, "0"),
        (231, 10, " " * 10),
    ])


def segmento_b(lote, seq, item):
    return record([(1, 3, "033"), (4, 4, z(str(lote), 4)), (8, 1, "3"), (9, 5, z(str(seq), 5)), (14, 1, "B"),
                   (15, 3, "   "),
                   (18, 1, "2"),
                   (19, 14, "11222333000181"),
                   (33, 30, plain_up("Av. Brasil, 500", 30)),
                   (63, 20, " " * 20),
                   (83, 15, plain_up("Centro", 15)),
                   (98, 20, plain_up("São Paulo", 20)),
                   (118, 8, "01310100"),
                   (126, 2, "SP"),
                   (128, 8, "20122026"),
                   (136, 15, cents(item["t"], 15)),
                   (151, 15, cents(item.get("abatimento", 0), 15)),
                   (166, 15, cents(item.get("desconto", 0), 15)),
                   (181, 15, cents(item.get("mora", 0), 15)),
                   (196, 15, cents(item.get("multa", 0), 15)),
                   (211, 4, "1030"),
                   (215, 11, " " * 11),
                   (226, 4, "0183"),
                   (230, 1, "0"),
                   (231, 10, " " * 10)])


def segmento_i(lote, seq, item):
    return record(inicio(lote, seq, "I") + [
        (18, 15, " " * 15),
        (33, 40, up_plain(EMPRESA, 40)),
        (73, 40, b("OCT identificada", 40)),
        (113, 15, cents(item["t"], 15)),
        (128, 8, PAGAMENTO),
        (136, 20, b(str(item["seq"]), 20)),
        (156, 20, IDENT),
        # The last nine characters of the agreement code.
        (176, 9, CONVENIO[-9:]),
        (185, 56, " " * 56),
    ])


CODIGO_BOLETO = "001" + "9" + "3" + "1234" + "0000010000" + "0000001234567890123456789"
CODIGO_CONTA = "836200000008000" + "12345678901234567890123456789"


def segmento_j(lote, seq, item):
    return record(inicio(lote, seq, "J") + [
        (18, 44, CODIGO_BOLETO),
        (62, 30, b("Distribuidora Sul", 30)),
        (92, 8, "20122026"),
        (100, 15, cents(item["t"], 15)),
        (115, 15, "0" * 15),
        (130, 15, "0" * 15),
        (145, 8, PAGAMENTO),
        (153, 15, cents(item["v"], 15)),
        (168, 15, cents(item["t"], 15)),
        (183, 20, b(str(item["seq"]), 20)),
        (203, 20, IDENT),
        (223, 18, " " * 18),
    ])


def segmento_j52(lote, seq):
    return record([(1, 3, "033"), (4, 4, z(str(lote), 4)), (8, 1, "3"), (9, 5, z(str(seq), 5)), (14, 1, "J"),
                   (15, 1, " "), (16, 2, "00"), (18, 2, "52"),
                   (20, 1, "2"), (21, 15, "012345678000195"), (36, 40, plain_up("Frigorífico Três Irmãos", 40)),
                   (76, 1, "2"), (77, 15, "011222333000181"), (92, 40, plain_up("Distribuidora Sul", 40)),
                   (132, 1, "1"), (133, 15, "000012345678909"), (148, 40, plain_up("José Moreira", 40)),
                   (188, 53, " " * 53)])


def segmento_o(lote, seq, item):
    return record(inicio(lote, seq, "O") + [
        (18, 44, CODIGO_CONTA),
        (62, 30, b("Prefeitura de Chapecó", 30)),
        (92, 8, "20122026"),
        (100, 8, PAGAMENTO),
        (108, 15, cents(item["v"], 15)),
        (123, 20, b(str(item["seq"]), 20)),
        (143, 20, IDENT),
        (163, 78, " " * 78),
    ])


def segmento_n(lote, seq, item, modalidade, complemento):
    tipo = "01"
    return record(inicio(lote, seq, "N") + [
        (18, 20, b(str(item["seq"]), 20)),
        (38, 20, IDENT),
        (58, 30, b("Frigorífico Três Irmãos", 30)),
        (88, 8, PAGAMENTO),
        (96, 15, cents(item["v"], 15)),
        (111, 6, b("0561", 6)),
        (117, 2, tipo),
        (119, 14, "12345678000195"),
    ] + complemento + [(231, 10, " " * 10)])


def complemento(modalidade, item):
    if modalidade == "16":
        return [(133, 2, "16"), (135, 8, PAGAMENTO), (143, 17, z("987", 17)), (160, 15, cents(item["v"], 15)),
                (175, 15, "0" * 15), (190, 15, cents(item["s"], 15)), (205, 8, "20122026"), (213, 18, " " * 18)]
    if modalidade == "17":
        return [(133, 2, "17"), (135, 6, "122026"), (141, 15, cents(item["v"], 15)), (156, 15, cents(item["s"], 15)),
                (171, 15, "0" * 15), (186, 45, " " * 45)]
    if modalidade == "18":
        return [(133, 2, "18"), (135, 8, PAGAMENTO), (143, 15, cents(item["receita"], 15)),
                (158, 7, item["percentual"]), (165, 15, cents(item["v"], 15)),
                (180, 15, cents(item.get("multa", 0), 15)), (195, 15, cents(item.get("mora", 0), 15)),
                (210, 21, " " * 21)]
    if modalidade in ("22", "23", "24"):
        return [(133, 2, modalidade), (135, 8, "20122026"), (143, 12, "110042490114"), (155, 13, z("77", 13)),
                (168, 6, z("2026", 6)), (174, 13, z("3", 13)), (187, 15, cents(item["v"], 15)),
                (202, 14, cents(item.get("mora", 0), 14)), (216, 14, cents(item.get("multa", 0), 14)),
                (230, 1, " ")]
    # 25, 26, 27
    opcao = {"25": "3", "26": "5", "27": "5"}[modalidade]
    retirada = {"25": " ", "26": "1", "27": " "}[modalidade]
    return [(133, 2, modalidade), (135, 4, "2026"), (139, 9, "001234567"), (148, 2, "SP"), (150, 5, "08083"),
            (155, 7, "0000123"), (162, 1, opcao), (163, 1, retirada), (164, 12, "012345678901"),
            (176, 55, " " * 55)]


def grava(nome, linhas):
    with open(nome, "wb") as f:
        for l in linhas:
            assert len(l) == 240
            f.write(l.encode("cp1252") + b"\r\n")


def main():
    # A late credit (S 2.30, T 97.70) and a GPS: two lotes of four records.
    atrasado = {"seq": 501, "v": 10000, "t": 9770, "compensacao": "700", "conta": "123456", "digito": "7",
                "mora": 30, "multa": 200, "observacao": "Pedido 77/2026"}
    gps = {"seq": 601, "v": 30000, "s": 750, "t": 29250, "mora": 150, "multa": 600}
    grava("santander_dois_lotes.rem", [
        header_arquivo(),
        header_lote(1, "20", "01", "031"), segmento_a(1, 1, atrasado), segmento_b(1, 2, atrasado),
        trailer_lote(1, 4, 10000),
        header_lote(2, "22", "17", "010"), segmento_n(2, 1, gps, "17", complemento("17", gps)),
        segmento_b(2, 2, gps), trailer_lote(2, 4, 30000),
        trailer_arquivo(2, 10),
    ])

    # Expenses as well (S 3.00, T 97.00) and a transfer (T = V).
    despesas = {"seq": 502, "v": 10000, "t": 9700, "compensacao": "000", "conta": "123456", "digito": "7",
                "mora": 30, "multa": 200}
    transferencia = {"seq": 503, "v": 25050, "t": 25050, "compensacao": "000", "conta": "7788", "digito": "X1",
                     "desconto": 1000}
    grava("santander_despesas.rem", [
        header_arquivo(),
        header_lote(1, "20", "01", "031"),
        segmento_a(1, 1, despesas), segmento_b(1, 2, despesas),
        segmento_a(1, 3, transferencia), segmento_b(1, 4, transferencia),
        trailer_lote(1, 6, 35050),
        trailer_arquivo(1, 8),
    ])

    # An order of credit with a rebate: segment I carries T, and so does the trailer.
    oct_ = {"seq": 701, "v": 50000, "t": 52000}
    grava("santander_oct.rem", [
        header_arquivo(),
        header_lote(1, "20", "35", "030"), segmento_i(1, 1, oct_), trailer_lote(1, 3, 52000),
        trailer_arquivo(1, 5),
    ])

    # A bill with a 10 % date discount (T 110.00) and a bill paid by bar code.
    boleto = {"seq": 503, "v": 10000, "t": 11000}
    conta = {"seq": 504, "v": 8000}
    grava("santander_boletos.rem", [
        header_arquivo(),
        header_lote(1, "20", "31", "030"), segmento_j(1, 1, boleto), segmento_j52(1, 2), trailer_lote(1, 4, 10000),
        header_lote(2, "20", "11", "010"), segmento_o(2, 1, conta), trailer_lote(2, 3, 8000),
        trailer_arquivo(2, 9),
    ])

    # One file per tax complement: N and its B, the late tax's S 7.50 and T 292.50.
    for m in ("16", "17", "18", "22", "23", "24", "25", "26", "27"):
        if m == "18":
            item = {"seq": 618, "v": 100000, "s": 0, "t": 100000, "receita": 10000000, "percentual": "0000100"}
        else:
            item = {"seq": 600 + int(m), "v": 30000, "s": 750, "t": 29250, "mora": 150, "multa": 600}
        grava("santander_tributo_%s.rem" % m, [
            header_arquivo(),
            header_lote(1, "22", m, "010"), segmento_n(1, 1, item, m, complemento(m, item)),
            segmento_b(1, 2, item), trailer_lote(1, 4, item["v"]),
            trailer_arquivo(1, 6),
        ])


if __name__ == "__main__":
    main()

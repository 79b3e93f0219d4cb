#!/usr/bin/env python3
# Writes the Safra (400) and Citibank (600/100) golden files of the remittance
# tests, position by position from the banks' record tables, without the
# module's writer. The batches are the ones Safra400_test.cpp and
# Citibank600_test.cpp build. Run it from this folder: python3 safra_citibank.py
import unicodedata


def sem_acento(texto):
    return ''.join(c for c in unicodedata.normalize('NFD', texto) if not unicodedata.combining(c))


def nome(texto, n):
    # first n, upper-cased (a to z only), blanks to n, accents removed
    t = ''.join(chr(ord(c) - 32) if 'a' <= c <= 'z' else c for c in texto[:n])
    t = unicodedata.normalize('NFC', t)
    return sem_acento(t).ljust(n)


def z(texto, n):
    assert len(texto) <= n, (texto, n)
    return texto.rjust(n, '0')


def b(texto, n):
    assert len(texto) <= n, (texto, n)
    return texto.ljust(n)


def cents(reais, n):
    # reais as text "1234.56"
    inteiro, _, frac = reais.partition('.')
    return z(str(int(inteiro) * 100 + int((frac + '00')[:2])), n)


def digitos(texto):
    return ''.join(c for c in texto if c.isdigit())


def registro(largura, campos):
    linha = ''
    for inicio, tamanho, texto in campos:
        assert inicio == len(linha) + 1, (inicio, len(linha) + 1)
        assert len(texto) == tamanho, (inicio, tamanho, texto)
        linha += texto
    assert len(linha) == largura, len(linha)
    return linha


def grava(nome_arquivo, linhas):
    with open(nome_arquivo, 'wb') as f:
        for linha in linhas:
            f.write(linha.encode('cp1252') + b'\r\n')


# ---------------------------------------------------------------- Safra 422
EMPRESA = 'Frigorífico Três Irmãos Ltda'


def safra_header():
    return registro(400, [
        (1, 1, '0'), (2, 1, '1'), (3, 7, 'REMESSA'), (10, 2, '11'), (12, 15, 'PAGTOS FORNECED'),
        (27, 8, z('123456', 8)), (35, 1, 'S'), (36, 2, '  '), (38, 7, z('1234', 7)), (45, 2, '  '),
        (47, 30, nome(EMPRESA, 30)), (77, 3, '422'), (80, 15, nome('Banco Safra S.A.', 15)),
        (95, 6, '171226'), (101, 287, ' ' * 287), (388, 1, 'S'), (389, 6, z('42', 6)), (395, 6, '000001'),
    ])


def safra_comum(i):
    return [
        (1, 1, '1'), (2, 2, '02'), (4, 14, '12345678000195'), (18, 8, '00123456'), (26, 3, '   '),
        (29, 7, '0001234'), (36, 2, '  '), (38, 25, b(i['tipo'] + z(i['item'], 24), 25)),
        (63, 14, z(digitos(i['documento']), 14)), (77, 3, b(i['tipo_documento'].upper(), 3)),
        (80, 10, b(i['numero'], 10)), (90, 1, '1'), (91, 16, ' ' * 16), (107, 1, i['pessoa']), (108, 1, 'C'),
        (109, 2, z(i['forma'], 2)), (111, 10, z(i['titulo'], 10)), (121, 6, i['vencimento']),
        (127, 13, cents(i['valor_pagamento'], 13)), (140, 3, b(i['modalidade'], 3)),
    ]


def safra_fim(i, de384, seq):
    return [(361, 6, '181226'), (367, 13, cents(i['bruto'], 13)), (380, 4, 'R$  ')] + de384 + [(395, 6, z(str(seq), 6))]


def safra_credito(i, seq):
    return registro(400, safra_comum(i) + [
        (143, 3, z(i['banco'], 3)), (146, 7, z(i['agencia'][:7], 7)), (153, 3, '000'),
        (156, 10, z(i['conta'][:10], 10)),
        (166, 20, ' ' * 20), (186, 7, '0001234'), (193, 16, ' ' * 16), (209, 8, z(i['ispb'][:8], 8)),
        (217, 31, ' ' * 31), (248, 16, '0' * 16), (264, 30, nome(i['nome'], 30)), (294, 54, ' ' * 54),
        (348, 13, '0' * 13),
    ] + safra_fim(i, [(384, 8, ' ' * 8), (392, 1, b(i['digito_agencia'], 1)), (393, 2, '  ')], seq))


def safra_cheque(i, seq):
    return registro(400, safra_comum(i) + [
        (143, 23, '0' * 23), (166, 20, ' ' * 20), (186, 7, '0' * 7), (193, 55, ' ' * 55), (248, 16, '0' * 16),
        (264, 30, nome(i['nome'], 30)), (294, 54, ' ' * 54), (348, 13, '0' * 13),
    ] + safra_fim(i, [(384, 11, ' ' * 11)], seq))


def safra_boleto(i, seq):
    return registro(400, safra_comum(i) + [
        (143, 3, z(i['banco'], 3)), (146, 20, '0' * 20), (166, 20, ' ' * 20), (186, 7, '0001234'),
        (193, 16, z(i['nosso_numero'][15:], 16)), (209, 39, ' ' * 39), (248, 3, z(i['banco'], 3)),
        (251, 13, cents(i['reducoes'], 13)), (264, 30, nome(i['nome'], 30)), (294, 10, ' ' * 10),
        (304, 44, z(i['codigo_barra'][:44], 44)), (348, 13, cents(i['acrescimos'], 13)),
    ] + safra_fim(i, [(384, 11, ' ' * 11)], seq))


def safra_trailer(total, acrescimos, reducoes, seq):
    return registro(400, [
        (1, 1, '9'), (2, 123, ' ' * 123), (125, 15, cents(total, 15)), (140, 109, ' ' * 109),
        (249, 15, cents(acrescimos, 15)), (264, 82, ' ' * 82), (346, 15, cents(reducoes, 15)), (361, 4, '    '),
        (365, 15, cents(total, 15)), (380, 15, ' ' * 15), (395, 6, z(str(seq), 6)),
    ])


# A TED to a person with no favoured party of its own: the supplier's CPF,
# kind and name.
TED = dict(tipo='D', item='1001', documento='529.982.247-25', tipo_documento='nf', numero='12345678', pessoa='1',
           forma='3', titulo='9901', vencimento='201226', valor_pagamento='1000.00', modalidade='TED', banco='341',
           agencia='0501', conta='45678', ispb='60701190', nome='José da Conceição', bruto='1000.00',
           digito_agencia='3')
# A late boleto of a title with a document value: charges 4.00 + 1.50,
# reduction 2.00 (rebate), face value 196.50.
COB = dict(tipo='D', item='1002', documento='04.252.011/0001-10', tipo_documento='DM', numero='12345678',
           pessoa=' ', forma='', titulo='9902', vencimento='151226', valor_pagamento='196.50', modalidade='COB',
           banco='237', nosso_numero='12345678901234567890',
           codigo_barra='23791130000000200009876543210987654321012345', nome='Distribuidora Sul Ltda',
           bruto='200.00', reducoes='2.00', acrescimos='5.50')
CHQ = dict(tipo='D', item='1003', documento='04.252.011/0001-10', tipo_documento='01', numero='NF7788', pessoa=' ',
           forma='', titulo='9903', vencimento='181226', valor_pagamento='34.56', modalidade='CHQ',
           nome='Embalagens Oeste S.A.', bruto='34.56')

grava('safra_tres_itens.rem', [
    safra_header(), safra_credito(TED, 2), safra_boleto(COB, 3), safra_cheque(CHQ, 4),
    safra_trailer('1234.56', '5.50', '2.00', 5),
])

# The same boleto read without its document value: no charges or reductions.
COB_SEM_VALOR = dict(COB, item='1004', titulo='9904', valor_pagamento='200.00', nosso_numero='123456789012345',
                     reducoes='0.00', acrescimos='0.00')
grava('safra_cobranca_sem_valor.rem', [
    safra_header(), safra_boleto(COB_SEM_VALOR, 2), safra_trailer('200.00', '0.00', '0.00', 3),
])

# Credits and a cheque only: the trailer's boleto sums stay zero, whatever
# charges the credit's title has.
CC = dict(tipo='D', item='1005', documento='04.252.011/0001-10', tipo_documento='01', numero='771', pessoa='2',
          forma='01', titulo='9905', vencimento='151226', valor_pagamento='500.00', modalidade='CC', banco='422',
          agencia='12', conta='123456789012', ispb='58160789', nome='Distribuidora Sul Ltda', bruto='500.00',
          digito_agencia='')
DOC = dict(tipo='T', item='1006', documento='11.222.333/0001-81', tipo_documento='', numero='', pessoa='2',
           forma='', titulo='0', vencimento='000000', valor_pagamento='250.50', modalidade='DOC', banco='001',
           agencia='3456', conta='98765', ispb='', nome='Filial Concórdia', bruto='250.50', digito_agencia='7')
CHQ2 = dict(CHQ, item='1007', titulo='9906', valor_pagamento='80.00', bruto='80.00', numero='52026')
grava('safra_cheques_creditos.rem', [
    safra_header(), safra_credito(CC, 2), safra_credito(DOC, 3), safra_cheque(CHQ2, 4),
    safra_trailer('830.50', '0.00', '0.00', 5),
])


# ------------------------------------------------------------- Citibank 745
def citibank_pay(i, seq):
    no_citibank = i['banco'] == '745'
    return registro(600, [
        (1, 3, 'PAY'), (4, 3, '076'), (7, 10, z('98765', 10)), (17, 6, '261218'), (23, 3, z(i['compensacao'][:3], 3)),
        (26, 15, z(i['item'], 15)), (41, 8, z(str(seq), 8)), (49, 14, z(digitos(i['cnpj'])[:14], 14)), (63, 3, 'BRL'),
        (66, 10, ' ' * 10), (76, 15, cents(i['valor'], 15)), (91, 6, '0' * 6), (97, 60, ' ' * 60),
        (157, 6, '0' * 6), (163, 2, z(i['tipo_documento'], 2)), (165, 2, '01'), (167, 80, nome(i['nome'], 80)),
        (247, 30, nome(i['endereco'], 30)), (277, 15, nome(i['cidade'], 15)), (292, 2, nome(i['uf'], 2)),
        (294, 8, z(digitos(i['cep'])[:8], 8)), (302, 11, '0' * 11),
        (313, 3, '000' if no_citibank else z(i['banco'][:3], 3)),
        (316, 4, '0000' if no_citibank else z(i['agencia'][:4], 4)), (320, 4, ' ' * 4),
        (324, 15, '0' * 15 if no_citibank else z(i['conta'][:15], 15)), (339, 1, ' '), (340, 2, '01'),
        (342, 47, ' ' * 47), (389, 45, '0' * 45), (434, 10, z(i['conta'][:10], 10) if no_citibank else '0' * 10),
        (444, 2, '01' if no_citibank else '00'), (446, 3, z(i['filial'][:3], 3)), (449, 50, z(i['linha'][:50], 50)),
        (499, 102, ' ' * 102),
    ])


def citibank_trl(quantidade, total):
    return registro(100, [
        (1, 3, 'TRL'), (4, 15, z(quantidade, 15)), (19, 15, cents(total, 15)), (34, 15, '0' * 15),
        (49, 15, z(quantidade, 15)), (64, 37, ' ' * 37),
    ])


# A payee at Citibank itself and one at another bank.
NO_745 = dict(banco='745', compensacao='000', item='1101', cnpj='11.444.777/0001-61', valor='1500.00',
              tipo_documento='1', nome='Granja São João Ltda', endereco='Estrada Geral, km 5', cidade='Seara',
              uf='sc', cep='89770-000', agencia='0501', conta='123456789', filial='', linha='')
OUTRO = dict(banco='341', compensacao='018', item='1102', cnpj='529.982.247-25', valor='250.00', tipo_documento='03',
             nome='José da Conceição', endereco='Rua A, 1', cidade='Xaxim', uf='SC', cep='89825000',
             agencia='0733', conta='10020', filial='', linha='')
grava('citibank_dois_itens.rem', [citibank_pay(NO_745, 2), citibank_pay(OUTRO, 3), citibank_trl('2', '1750.00')])

# A late bill (gross 112.50, charges 12.50: the record and the trailer carry
# 100.00), an administrative cheque to branch 12, and a transfer that
# carries its gross value whatever its row holds.
BOLETO = dict(OUTRO, banco='001', compensacao='000', item='1103', cnpj='04.252.011/0001-10', valor='100.00',
              tipo_documento='02', nome='Embalagens Oeste S.A.', endereco='Av. Brasil, 2000',
              cidade='Chapecó', uf='SC', cep='89809-000', agencia='3456', conta='778899',
              linha='23791234560000000000300000000000113000000010000')
CHEQUE = dict(OUTRO, item='1104', valor='80.00', filial='12')
TRANSFERENCIA = dict(NO_745, item='1105', valor='300.00', conta='555666', nome='Filial Concórdia')
grava('citibank_encargos.rem', [
    citibank_pay(BOLETO, 2), citibank_pay(CHEQUE, 3), citibank_pay(TRANSFERENCIA, 4), citibank_trl('3', '480.00'),
])


# ------------------------------------------------------------ the demo files
# database/demo/270_pagamento_safra_citibank.sql as the item view gives it
# (the favoured columns fall back to the supplier's). The Safra header's
# date (95-100) is the day the file is written: the test masks it.
def demo_safra_comum(i):
    return [
        (1, 1, '1'), (2, 2, '02'), (4, 14, '11222333000181'), (18, 8, '00012345'), (26, 3, '   '),
        (29, 7, '0001234'), (36, 2, '  '), (38, 25, b('D' + z(i['item'], 24), 25)),
        (63, 14, z(digitos(i['documento']), 14)), (77, 3, b(i['tipo_documento'], 3)),
        (80, 10, b(i['numero'], 10)), (90, 1, '1'), (91, 16, ' ' * 16), (107, 1, i['pessoa']), (108, 1, 'C'),
        (109, 2, z(i['forma'], 2)), (111, 10, z(i['titulo'], 10)), (121, 6, i['vencimento']),
        (127, 13, cents(i['valor_pagamento'], 13)), (140, 3, b(i['modalidade'], 3)),
    ]


def demo_fim(i, de384, seq):
    return [(361, 6, '150127'), (367, 13, cents(i['bruto'], 13)), (380, 4, 'R$  ')] + de384 + [(395, 6, z(str(seq), 6))]


DEMO_TED = dict(item='1001', documento='529.982.247-25', tipo_documento='NF', numero='12345678', pessoa='1',
                forma='03', titulo='9901', vencimento='200127', valor_pagamento='1000.00', modalidade='TED',
                bruto='1000.00')
DEMO_COB = dict(item='1002', documento='04.252.011/0001-10', tipo_documento='DM', numero='12345678', pessoa=' ',
                forma='', titulo='9902', vencimento='100127', valor_pagamento='195.50', modalidade='COB',
                bruto='200.00')
DEMO_CHQ = dict(item='1003', documento='04.252.011/0001-10', tipo_documento='01', numero='NF7788', pessoa=' ',
                forma='', titulo='9903', vencimento='150127', valor_pagamento='34.56', modalidade='CHQ',
                bruto='34.56')
grava('safra_demo.rem', [
    registro(400, [
        (1, 1, '0'), (2, 1, '1'), (3, 7, 'REMESSA'), (10, 2, '11'), (12, 15, 'PAGTOS FORNECED'),
        (27, 8, '00012345'), (35, 1, 'S'), (36, 2, '  '), (38, 7, '0001234'), (45, 2, '  '),
        (47, 30, nome('Frigorífico Korva Ltda', 30)), (77, 3, '422'), (80, 15, 'BANCO SAFRA S.A'),
        (95, 6, '######'), (101, 287, ' ' * 287), (388, 1, 'S'), (389, 6, '000010'), (395, 6, '000001'),
    ]),
    registro(400, demo_safra_comum(DEMO_TED) + [
        (143, 3, '341'), (146, 7, '0000501'), (153, 3, '000'), (156, 10, '0000045678'), (166, 20, ' ' * 20),
        (186, 7, '0001234'), (193, 16, ' ' * 16), (209, 8, '0' * 8), (217, 31, ' ' * 31), (248, 16, '0' * 16),
        (264, 30, nome('José da Conceição', 30)), (294, 54, ' ' * 54), (348, 13, '0' * 13),
    ] + demo_fim(DEMO_TED, [(384, 8, ' ' * 8), (392, 1, '3'), (393, 2, '  ')], 2)),
    # five days late: fine 4.00 + interest 2.50, rebate 2.00
    registro(400, demo_safra_comum(DEMO_COB) + [
        (143, 3, '237'), (146, 20, '0' * 20), (166, 20, ' ' * 20), (186, 7, '0001234'),
        (193, 16, '0000000000067890'), (209, 39, ' ' * 39), (248, 3, '237'), (251, 13, cents('2.00', 13)),
        (264, 30, nome('Distribuidora Sul Ltda', 30)), (294, 10, ' ' * 10),
        (304, 44, '23791130000000200009876543210987654321012345'), (348, 13, cents('6.50', 13)),
    ] + demo_fim(DEMO_COB, [(384, 11, ' ' * 11)], 3)),
    registro(400, demo_safra_comum(DEMO_CHQ) + [
        (143, 23, '0' * 23), (166, 20, ' ' * 20), (186, 7, '0' * 7), (193, 55, ' ' * 55), (248, 16, '0' * 16),
        (264, 30, nome('Embalagens Chapecó S.A.', 30)), (294, 54, ' ' * 54), (348, 13, '0' * 13),
    ] + demo_fim(DEMO_CHQ, [(384, 11, ' ' * 11)], 4)),
    safra_trailer('1234.56', '6.50', '2.00', 5),
])


def demo_pay(i, seq):
    return registro(600, [
        (1, 3, 'PAY'), (4, 3, '076'), (7, 10, '0001234567'), (17, 6, '270115'), (23, 3, i['compensacao']),
        (26, 15, z(i['item'], 15)), (41, 8, z(str(seq), 8)), (49, 14, z(digitos(i['cnpj']), 14)), (63, 3, 'BRL'),
        (66, 10, ' ' * 10), (76, 15, cents(i['valor'], 15)), (91, 6, '0' * 6), (97, 60, ' ' * 60),
        (157, 6, '0' * 6), (163, 2, i['tipo_documento']), (165, 2, '01'), (167, 80, nome(i['nome'], 80)),
        (247, 30, nome(i['endereco'], 30)), (277, 15, nome(i['cidade'], 15)), (292, 2, 'SC'),
        (294, 8, digitos(i['cep'])), (302, 11, '0' * 11), (313, 26, i['conta_outro_banco']), (339, 1, ' '),
        (340, 2, '01'), (342, 47, ' ' * 47), (389, 45, '0' * 45), (434, 12, i['conta_citibank']),
        (446, 3, '000'), (449, 50, '0' * 50), (499, 102, ' ' * 102),
    ])


grava('citibank_demo.rem', [
    demo_pay(dict(compensacao='000', item='1101', cnpj='11.444.777/0001-61', valor='1500.00', tipo_documento='01',
                  nome='Distribuidora Sul Ltda', endereco='Estrada Geral, km 5', cidade='Seara', cep='89770-000',
                  conta_outro_banco='000' + '0000' + '    ' + '0' * 15, conta_citibank='0123456789' + '01'), 2),
    demo_pay(dict(compensacao='018', item='1102', cnpj='529.982.247-25', valor='250.00', tipo_documento='03',
                  nome='Maria Aparecida Souza', endereco='Rua A, 1', cidade='Xaxim', cep='89825000',
                  conta_outro_banco='341' + '0733' + '    ' + z('10020', 15), conta_citibank='0' * 12), 3),
    citibank_trl('2', '1750.00'),
])

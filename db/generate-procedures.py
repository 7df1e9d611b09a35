#!/usr/bin/env python3
"""Writes the trial-balance procedures of the company databases:
company/procedures-core.sql, company/procedures.sql and medical/procedures.sql.

Their rows carry an opening balance and a debit and a credit for each of the sixteen periods, so
the same expression appears 33 times in a procedure; this script writes them out. Edit it and run
it (python3 db/generate-procedures.py), then commit the SQL files with it. The build embeds the SQL
files, not this script.

With a folder argument it writes the files below that folder instead (company/..., medical/...),
which is how a test compares its output with the committed files.
"""
import os
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else HERE

def write(relative, text):
    path = os.path.join(OUT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # The same bytes whatever the locale of the run.
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)

P = range(1, 17)
KAR = [f"KAR{n:02d}" for n in P]
KAS = [f"KAS{n:02d}" for n in P]
AMT = ["KAISIZAN"] + KAR + KAS   # the 33 amount columns of a trial-balance row

def cols(names, typ, indent="  ", per=4):
    parts = [f"{n} {typ}" for n in names]
    lines = []
    for i in range(0, len(parts), per):
        lines.append(indent + ", ".join(parts[i:i+per]))
    return ",\n".join(lines)

def lst(names, prefix="", indent="    ", per=8):
    parts = [prefix + n for n in names]
    lines = []
    for i in range(0, len(parts), per):
        lines.append(indent + ", ".join(parts[i:i+per]))
    return ",\n".join(lines)

def declare(names, typ):
    return "\n".join(f"  DECLARE VARIABLE {n} {typ};" for n in names)

MONEY = "NUMERIC(18,4)"

# ---------------------------------------------------------------- core
core = []
core.append("""-- Trial-balance building blocks shared by the general and the medical company database.
-- Every figure comes from the per-period totals ZANDAKA and the opening balances KAISIZAN,
-- so the cost follows the number of accounts, sub-accounts, branches and departments,
-- never the number of journal lines.
--
-- Filters used throughout:
--   SCODE   branch (facility) code, '' = every branch
--   SGROUP  branch (facility) group of SISETUGROUPLIST, '' = no group restriction
--   BCODE   department code, NULL = every department
--   JIGYOU  business-category mask of the medical chart (SISETUMST.MB_JIGYOU), 0/16/255 = all
--   TAX     0 = amounts as booked (tax included), 1 = tax taken out of every line and shown
--           on 仮受消費税 / 仮払消費税 (the accounts of ACCDEF2 REC 3 and 2)

SET TERM ^ ;

-- The part of an amount that a department receives at a rate given in millionths
-- (1000000 = 100 %). Truncated toward zero and computed on the exact ten-thousandths,
-- so shares never exceed the amount and what is not distributed stays with "00".
CREATE FUNCTION RENDO_SHARE (AMOUNT NUMERIC(18,4), RATE INTEGER)
  RETURNS NUMERIC(18,4)
AS
  DECLARE VARIABLE UNITS BIGINT;
  DECLARE VARIABLE SHARED BIGINT;
BEGIN
  UNITS = CAST(TRUNC(AMOUNT) AS BIGINT) * 10000 + CAST((AMOUNT - TRUNC(AMOUNT)) * 10000 AS BIGINT);
  SHARED = (UNITS / 1000000) * RATE + (MOD(UNITS, 1000000) * RATE) / 1000000;
  RETURN CAST(SHARED / 10000 AS NUMERIC(18,4)) + CAST(MOD(SHARED, 10000) AS NUMERIC(18,4)) / 10000;
END^
""")

def filters(a):
    return f"""       AND (:SCODE = '' OR {a}.SCODE = :SCODE)
       AND (:SGROUP = '' OR {a}.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
       AND (:BCODE IS NULL OR {a}.BCODE = :BCODE)
       AND (:JIGYOU IN (0, 16, 255) OR {a}.SCODE IN (SELECT F.SCODE FROM SISETUMST F WHERE BIN_AND(F.MB_JIGYOU, :JIGYOU) <> 0))"""

DEBIT = "Z.KARI - IIF(:TAX = 1, Z.KARI_ZEI - Z.XKARI, 0)"
CREDIT = "Z.KASI - IIF(:TAX = 1, Z.KASI_ZEI - Z.XKASI, 0)"

def pivot(indent, prefix=""):
    # Sets the debit and credit variables of period PERIODNO from DEBIT and CREDIT.
    lines = []
    for n in P:
        kw = "IF" if n == 1 else "ELSE IF"
        lines.append(f"{indent}{kw} (PERIODNO = {n}) THEN BEGIN {prefix}KAR{n:02d} = {prefix}KAR{n:02d} + DEBIT; {prefix}KAS{n:02d} = {prefix}KAS{n:02d} + CREDIT; END")
    return "\n".join(lines)

def zsum_select(hfilter, table="ZANDAKA"):
    return f"""    SELECT COALESCE(SUM(K.KAISIZAN), 0) FROM KAISIZAN K
     WHERE K.KCODE = :KCODE{hfilter.replace('X.', 'K.')}
{filters('K')}
      INTO :KAISIZAN;
    FOR SELECT Z.PERIOD, SUM({DEBIT}), SUM({CREDIT})
          FROM {table} Z
         WHERE Z.KCODE = :KCODE{hfilter.replace('X.', 'Z.')}
{filters('Z')}
         GROUP BY Z.PERIOD
          INTO :PERIODNO, :DEBIT, :CREDIT
    DO
    BEGIN
{pivot('      ')}
    END"""

core.append(f"""
-- Opening balance and per-period debit and credit of one account (HCODE NULL: all of its
-- sub-accounts together, from KAMOKU_ZANDAKA) under the filters.
CREATE PROCEDURE SP_ZAN_SUM (TAX INTEGER, KCODE VARCHAR(10), HCODE VARCHAR(10), SCODE VARCHAR(10),
                             SGROUP VARCHAR(10), BCODE VARCHAR(10), JIGYOU INTEGER)
  RETURNS (
{cols(AMT, MONEY)})
AS
  DECLARE VARIABLE PERIODNO SMALLINT;
  DECLARE VARIABLE DEBIT NUMERIC(18,4);
  DECLARE VARIABLE CREDIT NUMERIC(18,4);
BEGIN
{chr(10).join(f"  {a} = 0;" for a in KAR + KAS)}
  IF (HCODE IS NULL) THEN
  BEGIN
{zsum_select('', 'KAMOKU_ZANDAKA')}
  END
  ELSE
  BEGIN
{zsum_select(' AND X.HCODE = :HCODE')}
  END
  SUSPEND;
END^
""")

add_share = "\n".join(f"      {a} = {a} + RENDO_SHARE(C_{a}, :RATE);" for a in AMT)
sub_share = "\n".join(f"        {a} = {a} - RENDO_SHARE(C_{a}, :RATE);" for a in AMT)
core.append(f"""
-- SP_ZAN_SUM for one department; with HAIBUN 1 the common department "00" is distributed
-- over the departments by HAIBUNRITU: a department receives its share of "00", and "00"
-- itself keeps only what the shares leave.
CREATE PROCEDURE SP_ZAN_SUM_DEPT (TAX INTEGER, KCODE VARCHAR(10), HCODE VARCHAR(10), SCODE VARCHAR(10),
                                  SGROUP VARCHAR(10), BCODE VARCHAR(10), HAIBUN INTEGER, JIGYOU INTEGER)
  RETURNS (
{cols(AMT, MONEY)})
AS
{declare(['C_' + a for a in AMT], MONEY)}
  DECLARE VARIABLE RATE INTEGER;
BEGIN
  SELECT
{lst(AMT, '', '      ')}
    FROM SP_ZAN_SUM(:TAX, :KCODE, :HCODE, :SCODE, :SGROUP, :BCODE, :JIGYOU)
    INTO
{lst(AMT, ':', '      ')};
  IF (BCODE IS NOT NULL AND HAIBUN = 1) THEN
  BEGIN
    SELECT
{lst(AMT, '', '      ')}
      FROM SP_ZAN_SUM(:TAX, :KCODE, :HCODE, :SCODE, :SGROUP, '00', :JIGYOU)
      INTO
{lst(['C_' + a for a in AMT], ':', '        ')};
    IF (BCODE = '00') THEN
    BEGIN
      FOR SELECT CAST(R.RITU * 10000 AS INTEGER) FROM HAIBUNRITU R INTO :RATE DO
      BEGIN
{sub_share}
      END
    END
    ELSE
    BEGIN
      RATE = 0;
      SELECT CAST(R.RITU * 10000 AS INTEGER) FROM HAIBUNRITU R WHERE R.BCODE = :BCODE INTO :RATE;
{add_share}
    END
  END
  SUSPEND;
END^
""")

ROWCOLS_TEXT = [("GROUPM1", "VARCHAR(4)"), ("GROUPM2", "VARCHAR(4)"), ("GROUPM3", "VARCHAR(4)"),
                ("GROUPR1", "VARCHAR(4)"), ("GROUPR2", "VARCHAR(4)"),
                ("USERCODE", "VARCHAR(10)"), ("KCODE", "VARCHAR(10)"), ("KNAME", "VARCHAR(40)"),
                ("BSPL", "CHAR(1)"), ("TAISHAKU", "INTEGER"), ("HOJCNT", "INTEGER"),
                ("HCODE", "VARCHAR(10)"), ("HNAME", "VARCHAR(40)"),
                ("MSTREC", "INTEGER"), ("SUBREC", "INTEGER"),
                ("EXT1_A4", "INTEGER"), ("EXT1_A3", "INTEGER"), ("EXT1_KS", "INTEGER")]
ROWNAMES = [n for n, _ in ROWCOLS_TEXT] + AMT
def rowdecl(names_types, indent="  "):
    return ",\n".join(f"{indent}{n} {t}" for n, t in names_types)

nonzero = " OR ".join(f"{a} <> 0" for a in AMT)
nonzero = "\n         ".join(textwrap.wrap(nonzero, 95))
g_nonzero = " OR ".join(f"G_{a} <> 0" for a in AMT)
g_nonzero = "\n              ".join(textwrap.wrap(g_nonzero, 95))

core.append(f"""
-- Opening balance and per-period debit and credit of each sub-account code of one account that
-- has any (the blank code ' ' included), in code order: one pass over the account's totals,
-- grouped by code and period (the opening as period 0) and turned into one row per code here.
CREATE PROCEDURE SP_ZAN_BY_HCODE (TAX INTEGER, KCODE VARCHAR(10), SCODE VARCHAR(10), SGROUP VARCHAR(10),
                                  BCODE VARCHAR(10), JIGYOU INTEGER)
  RETURNS (
    HCODE VARCHAR(10),
{cols(AMT, MONEY, '    ')})
AS
  DECLARE VARIABLE ROWCODE VARCHAR(10);
  DECLARE VARIABLE PERIODNO SMALLINT;
  DECLARE VARIABLE DEBIT NUMERIC(18,4);
  DECLARE VARIABLE CREDIT NUMERIC(18,4);
BEGIN
  HCODE = NULL;
  FOR SELECT X.HCODE, X.PERIOD, SUM(X.DEBIT), SUM(X.CREDIT)
        FROM (SELECT K.HCODE, CAST(0 AS SMALLINT), K.KAISIZAN, CAST(0 AS NUMERIC(18,4))
                FROM KAISIZAN K
               WHERE K.KCODE = :KCODE
{filters('K')}
              UNION ALL
              SELECT Z.HCODE, Z.PERIOD, {DEBIT}, {CREDIT}
                FROM ZANDAKA Z
               WHERE Z.KCODE = :KCODE
{filters('Z')}) X (HCODE, PERIOD, DEBIT, CREDIT)
       GROUP BY X.HCODE, X.PERIOD
       ORDER BY X.HCODE, X.PERIOD
        INTO :ROWCODE, :PERIODNO, :DEBIT, :CREDIT
  DO
  BEGIN
    IF (HCODE IS DISTINCT FROM ROWCODE) THEN
    BEGIN
      IF (HCODE IS NOT NULL) THEN
        SUSPEND;
      HCODE = ROWCODE;
{chr(10).join(f"      {a} = 0;" for a in AMT)}
    END
    IF (PERIODNO = 0) THEN
      KAISIZAN = KAISIZAN + DEBIT;
    ELSE
{pivot('    ')}
  END
  IF (HCODE IS NOT NULL) THEN
    SUSPEND;
END^
""")

core.append(f"""
-- One row per account in use, in the order of its first group code and user code; with
-- WITHSUBS 1 each account row is followed by its sub-account rows in code order: first the
-- blank code ' ' (amounts booked without a sub-account, named like the account), only when
-- it has an amount, then every registered sub-account. The account row itself has HCODE and
-- HNAME empty; HOJCNT counts the registered sub-accounts.
CREATE PROCEDURE SP_TB_ROWS (TAX INTEGER, SCODE VARCHAR(10), SGROUP VARCHAR(10), BCODE VARCHAR(10),
                             HAIBUN INTEGER, JIGYOU INTEGER, WITHSUBS INTEGER)
  RETURNS (
{rowdecl(ROWCOLS_TEXT, '    ')},
{cols(AMT, MONEY, '    ')})
AS
  DECLARE VARIABLE F_SCODE VARCHAR(10);
  DECLARE VARIABLE F_SGROUP VARCHAR(10);
  DECLARE VARIABLE ALLOCATING SMALLINT;
  DECLARE VARIABLE MORE SMALLINT;
  DECLARE VARIABLE G_HCODE VARCHAR(10);
{declare(['G_' + a for a in AMT], MONEY)}
  DECLARE GROUPED CURSOR FOR (
    SELECT * FROM SP_ZAN_BY_HCODE(:TAX, :KCODE, :F_SCODE, :F_SGROUP, :BCODE, :JIGYOU));
BEGIN
  F_SCODE = COALESCE(SCODE, '');
  F_SGROUP = COALESCE(SGROUP, '');
  ALLOCATING = IIF(BCODE IS NOT NULL AND HAIBUN = 1, 1, 0);
  FOR SELECT K.GROUPM1, K.GROUPM2, K.GROUPM3, K.GROUPR1, K.GROUPR2, K.USERCODE, K.KCODE, K.KNAME,
             K.BSPL, K.DAC, (SELECT COUNT(*) FROM HOJYOMST H WHERE H.KCODE = K.KCODE),
             K.MSTREC, K.SUBREC, K.EXT1_A4, K.EXT1_A3, K.EXT1_KS
        FROM KAMOKUMST K
       WHERE K.USE = 1
       ORDER BY K.GROUPM1, K.USERCODE, K.KCODE
        INTO :GROUPM1, :GROUPM2, :GROUPM3, :GROUPR1, :GROUPR2, :USERCODE, :KCODE, :KNAME,
             :BSPL, :TAISHAKU, :HOJCNT, :MSTREC, :SUBREC, :EXT1_A4, :EXT1_A3, :EXT1_KS
  DO
  BEGIN
    HCODE = '';
    HNAME = '';
    SELECT
{lst(AMT, '', '        ')}
      FROM SP_ZAN_SUM_DEPT(:TAX, :KCODE, NULL, :F_SCODE, :F_SGROUP, :BCODE, :HAIBUN, :JIGYOU)
      INTO
{lst(AMT, ':', '        ')};
    SUSPEND;
    IF (WITHSUBS = 1 AND HOJCNT > 0 AND ALLOCATING = 1) THEN
    BEGIN
      -- Allocation works on each figure of each sub-account on its own.
      HCODE = ' ';
      HNAME = KNAME;
      SELECT
{lst(AMT, '', '          ')}
        FROM SP_ZAN_SUM_DEPT(:TAX, :KCODE, ' ', :F_SCODE, :F_SGROUP, :BCODE, :HAIBUN, :JIGYOU)
        INTO
{lst(AMT, ':', '          ')};
      IF ({nonzero}) THEN
        SUSPEND;
      FOR SELECT H.HCODE, H.HNAME FROM HOJYOMST H WHERE H.KCODE = :KCODE ORDER BY H.HCODE
          INTO :HCODE, :HNAME
      DO
      BEGIN
        SELECT
{lst(AMT, '', '            ')}
          FROM SP_ZAN_SUM_DEPT(:TAX, :KCODE, :HCODE, :F_SCODE, :F_SGROUP, :BCODE, :HAIBUN, :JIGYOU)
          INTO
{lst(AMT, ':', '            ')};
        SUSPEND;
      END
    END
    ELSE IF (WITHSUBS = 1 AND HOJCNT > 0) THEN
    BEGIN
      -- One pass over the account's totals grouped by sub-account code, merged in code order
      -- with the registered sub-accounts (which also get a row when they have no amounts).
      OPEN GROUPED;
      FETCH GROUPED INTO :G_HCODE,
{lst(['G_' + a for a in AMT], ':', '            ')};
      MORE = ROW_COUNT;
      IF (MORE = 1 AND TRIM(G_HCODE) = '') THEN
      BEGIN
        IF ({g_nonzero}) THEN
        BEGIN
          HCODE = ' ';
          HNAME = KNAME;
{chr(10).join(f"          {a} = G_{a};" for a in AMT)}
          SUSPEND;
        END
        FETCH GROUPED INTO :G_HCODE,
{lst(['G_' + a for a in AMT], ':', '              ')};
        MORE = ROW_COUNT;
      END
      FOR SELECT H.HCODE, H.HNAME FROM HOJYOMST H WHERE H.KCODE = :KCODE ORDER BY H.HCODE
          INTO :HCODE, :HNAME
      DO
      BEGIN
        WHILE (MORE = 1 AND G_HCODE < HCODE) DO
        BEGIN
          FETCH GROUPED INTO :G_HCODE,
{lst(['G_' + a for a in AMT], ':', '                ')};
          MORE = ROW_COUNT;
        END
        IF (MORE = 1 AND G_HCODE = HCODE) THEN
        BEGIN
{chr(10).join(f"          {a} = G_{a};" for a in AMT)}
        END
        ELSE
        BEGIN
{chr(10).join(f"          {a} = 0;" for a in AMT)}
        END
        SUSPEND;
      END
      CLOSE GROUPED;
    END
  END
END^
""")

# past years and budgets cores
ZAN = [f"ZAN{n:02d}" for n in P]


def kanendo_sum(hcode, pad):
    """The sums of one account's (or with `hcode`, one sub-account's) rows of a past year."""
    return textwrap.indent(f"""SELECT COALESCE(SUM(P.KISHU), 0),
{lst([f'COALESCE(SUM(P.{z}), 0)' for z in ZAN], '', '       ', 4)}
  FROM KANENDO P
 WHERE P.NENDO = :YEARNO AND P.KCODE = :KCODE{hcode}
   AND (:SCODE = '' OR P.SCODE = :SCODE)
   AND (:SGROUP = '' OR P.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
   AND (:BCODE IS NULL OR P.BCODE = :BCODE)
   AND (:JIGYOU IN (0, 16, 255) OR P.SCODE IN (SELECT F.SCODE FROM SISETUMST F WHERE BIN_AND(F.MB_JIGYOU, :JIGYOU) <> 0))
  INTO :KISHU,
{lst(ZAN, ':', '       ')};""", pad)


def yosan_sum(hcode, pad):
    """The budgets of one account (or with `hcode`, one sub-account)."""
    return textwrap.indent(f"""SELECT
{lst([f'COALESCE(SUM(B.{y}), 0)' for y in Y], '', '     ', 4)}
  FROM YOSAN B
 WHERE B.KCODE = :KCODE{hcode}
   AND (:SCODE = '' OR B.SCODE = :SCODE)
   AND (:SGROUP = '' OR B.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
   AND (:BCODE IS NULL OR B.BCODE = :BCODE)
   AND (:JIGYOU IN (0, 16, 255) OR B.SCODE IN (SELECT F.SCODE FROM SISETUMST F WHERE BIN_AND(F.MB_JIGYOU, :JIGYOU) <> 0))
  INTO
{lst(Y, ':', '     ')};""", pad)

core.append(f"""
-- Balances of the two fiscal years before the current one (KANENDO), per account and
-- sub-account, under the same filters as the trial balance. For each account and each of
-- the two years (older first): the account row, then its sub-account rows (the blank code
-- first, only when it has an amount). Past years are stored as they were closed, so TAX
-- does not change them.
CREATE PROCEDURE SP_KANENDO_ROWS (SCODE VARCHAR(10), SGROUP VARCHAR(10), BCODE VARCHAR(10), JIGYOU INTEGER)
  RETURNS (
    GROUPM1 VARCHAR(4), GROUPM2 VARCHAR(4), GROUPM3 VARCHAR(4), GROUPR1 VARCHAR(4), GROUPR2 VARCHAR(4),
    USERCODE VARCHAR(10), KCODE VARCHAR(10), KNAME VARCHAR(40), BSPL CHAR(1), TAISHAKU INTEGER,
    HOJCNT INTEGER, KEIHKUBU VARCHAR(2), HCODE VARCHAR(10), HNAME VARCHAR(40), NENDO INTEGER,
    KISHU {MONEY},
{cols(ZAN, MONEY, '    ')})
AS
  DECLARE VARIABLE CURRENTYEAR INTEGER;
  DECLARE VARIABLE YEARNO INTEGER;
  DECLARE VARIABLE ORD INTEGER;
BEGIN
  SCODE = COALESCE(SCODE, '');
  SGROUP = COALESCE(SGROUP, '');
  SELECT A.NENDO FROM ACCDEF1 A WHERE A.REC = 1 INTO :CURRENTYEAR;
  FOR SELECT K.GROUPM1, K.GROUPM2, K.GROUPM3, K.GROUPR1, K.GROUPR2, K.USERCODE, K.KCODE, K.KNAME,
             K.BSPL, K.DAC, (SELECT COUNT(*) FROM HOJYOMST H WHERE H.KCODE = K.KCODE), K.KEIHKUBU
        FROM KAMOKUMST K
       WHERE K.USE = 1
       ORDER BY K.GROUPM1, K.USERCODE, K.KCODE
        INTO :GROUPM1, :GROUPM2, :GROUPM3, :GROUPR1, :GROUPR2, :USERCODE, :KCODE, :KNAME,
             :BSPL, :TAISHAKU, :HOJCNT, :KEIHKUBU
  DO
  BEGIN
    YEARNO = CURRENTYEAR - 2;
    WHILE (YEARNO < CURRENTYEAR) DO
    BEGIN
      NENDO = YEARNO;
      FOR SELECT X.ORD, X.HCODE, X.HNAME FROM (
              SELECT CAST('' AS VARCHAR(10)) AS HCODE, CAST('' AS VARCHAR(40)) AS HNAME, 0 AS ORD
                FROM RDB$DATABASE
              UNION ALL
              SELECT CAST(' ' AS VARCHAR(10)), :KNAME, 1 FROM RDB$DATABASE WHERE :HOJCNT > 0
              UNION ALL
              SELECT H.HCODE, H.HNAME, 2 FROM HOJYOMST H WHERE H.KCODE = :KCODE) X
           ORDER BY X.ORD, X.HCODE
          INTO :ORD, :HCODE, :HNAME
      DO
      BEGIN
        -- The account row sums all its rows; a sub-account row reads only its own, by the key.
        IF (ORD = 0) THEN
{kanendo_sum('', '          ')}
        ELSE
{kanendo_sum(' AND P.HCODE = :HCODE', '          ')}
        IF (ORD <> 1 OR KISHU <> 0 OR {' OR '.join(z + ' <> 0' for z in ZAN)}) THEN
          SUSPEND;
      END
      YEARNO = YEARNO + 1;
    END
  END
END^
""")

Y = [f"YOSAN{n:02d}" for n in range(1, 16)] + [f"YOSAN2{n:02d}" for n in range(1, 16)] + [f"YOSAN3{n:02d}" for n in range(1, 16)]
core.append(f"""
-- Budgets of the current year (YOSAN), per account and sub-account, under the filters of the
-- trial balance: the account row, then its sub-account rows (the blank code first, only when
-- it has a budget).
CREATE PROCEDURE SP_YOSAN_ROWS (SCODE VARCHAR(10), SGROUP VARCHAR(10), BCODE VARCHAR(10), JIGYOU INTEGER)
  RETURNS (
    GROUPM1 VARCHAR(4), GROUPM2 VARCHAR(4), GROUPM3 VARCHAR(4), GROUPR1 VARCHAR(4), GROUPR2 VARCHAR(4),
    USERCODE VARCHAR(10), KCODE VARCHAR(10), KNAME VARCHAR(40), BSPL CHAR(1), TAISHAKU INTEGER,
    HOJCNT INTEGER, KEIHKUBU VARCHAR(2), HCODE VARCHAR(10), HNAME VARCHAR(40),
{cols(Y, MONEY, '    ')})
AS
  DECLARE VARIABLE ORD INTEGER;
BEGIN
  SCODE = COALESCE(SCODE, '');
  SGROUP = COALESCE(SGROUP, '');
  FOR SELECT K.GROUPM1, K.GROUPM2, K.GROUPM3, K.GROUPR1, K.GROUPR2, K.USERCODE, K.KCODE, K.KNAME,
             K.BSPL, K.DAC, (SELECT COUNT(*) FROM HOJYOMST H WHERE H.KCODE = K.KCODE), K.KEIHKUBU
        FROM KAMOKUMST K
       WHERE K.USE = 1
       ORDER BY K.GROUPM1, K.USERCODE, K.KCODE
        INTO :GROUPM1, :GROUPM2, :GROUPM3, :GROUPR1, :GROUPR2, :USERCODE, :KCODE, :KNAME,
             :BSPL, :TAISHAKU, :HOJCNT, :KEIHKUBU
  DO
  BEGIN
    FOR SELECT X.ORD, X.HCODE, X.HNAME FROM (
            SELECT CAST('' AS VARCHAR(10)) AS HCODE, CAST('' AS VARCHAR(40)) AS HNAME, 0 AS ORD
              FROM RDB$DATABASE
            UNION ALL
            SELECT CAST(' ' AS VARCHAR(10)), :KNAME, 1 FROM RDB$DATABASE WHERE :HOJCNT > 0
            UNION ALL
            SELECT H.HCODE, H.HNAME, 2 FROM HOJYOMST H WHERE H.KCODE = :KCODE) X
         ORDER BY X.ORD, X.HCODE
        INTO :ORD, :HCODE, :HNAME
    DO
    BEGIN
      -- As the past years: the account row sums all its rows, a sub-account row only its own.
      IF (ORD = 0) THEN
{yosan_sum('', '        ')}
      ELSE
{yosan_sum(' AND B.HCODE = :HCODE', '        ')}
      IF (ORD <> 1 OR {(chr(10) + '          OR ').join(' OR '.join(y + ' <> 0' for y in Y[i:i+8]) for i in range(0, len(Y), 8))}) THEN
        SUSPEND;
    END
  END
END^

SET TERM ; ^
""")
write('company/procedures-core.sql', "".join(core).replace(
  "        IF (ORD <> 1 OR KISHU <> 0 OR ZAN01 <> 0 OR ZAN02 <> 0 OR ZAN03 <> 0 OR ZAN04 <> 0 OR ZAN05 <> 0 OR ZAN06 <> 0 OR ZAN07 <> 0 OR ZAN08 <> 0 OR ZAN09 <> 0 OR ZAN10 <> 0 OR ZAN11 <> 0 OR ZAN12 <> 0 OR ZAN13 <> 0 OR ZAN14 <> 0 OR ZAN15 <> 0 OR ZAN16 <> 0) THEN",
  "        IF (ORD <> 1 OR KISHU <> 0 OR ZAN01 <> 0 OR ZAN02 <> 0 OR ZAN03 <> 0 OR ZAN04 <> 0 OR ZAN05 <> 0\n            OR ZAN06 <> 0 OR ZAN07 <> 0 OR ZAN08 <> 0 OR ZAN09 <> 0 OR ZAN10 <> 0 OR ZAN11 <> 0\n            OR ZAN12 <> 0 OR ZAN13 <> 0 OR ZAN14 <> 0 OR ZAN15 <> 0 OR ZAN16 <> 0) THEN"))

# ---------------------------------------------------------------- public procedures
GEN_OUT = [("GROUPM1", "VARCHAR(4)"), ("GROUPM2", "VARCHAR(4)"), ("USERCODE", "VARCHAR(10)"),
           ("KCODE", "VARCHAR(10)"), ("KNAME", "VARCHAR(40)"), ("BSPL", "CHAR(1)"), ("TAISHAKU", "INTEGER"),
           ("HOJCNT", "INTEGER"), ("HCODE", "VARCHAR(10)"), ("HNAME", "VARCHAR(40)")]
MED_OUT = [("GROUPM1", "VARCHAR(4)"), ("GROUPM2", "VARCHAR(4)"), ("GROUPM3", "VARCHAR(4)"),
           ("GROUPR1", "VARCHAR(4)"), ("GROUPR2", "VARCHAR(4)"), ("USERCODE", "VARCHAR(10)"),
           ("KCODE", "VARCHAR(10)"), ("KNAME", "VARCHAR(40)"), ("BSPL", "CHAR(1)"), ("TAISHAKU", "INTEGER"),
           ("HOJCNT", "INTEGER"), ("HCODE", "VARCHAR(10)"), ("HNAME", "VARCHAR(40)")]

def wrapper(name, params, out, call, withrec=None, comment=""):
    names = [n for n, _ in out] + AMT
    recdecl = ""
    extra_names = []
    body_extra = ""
    if withrec:
        recdecl = ",\n    MSTREC INTEGER, SUBREC INTEGER"
        extra_names = ["MSTREC", "SUBREC"]
    sel_names = [n for n, _ in out] + (["EXT1_A4", "EXT1_A3", "EXT1_KS", "SUBREC"] if withrec else []) + AMT
    declares = ""
    if withrec:
        declares = "  DECLARE VARIABLE EXT1_A4 INTEGER;\n  DECLARE VARIABLE EXT1_A3 INTEGER;\n  DECLARE VARIABLE EXT1_KS INTEGER;\n"
        if withrec == "KS":
            body_extra = "    MSTREC = EXT1_KS;\n"
        elif withrec == "A4":
            body_extra = "    MSTREC = EXT1_A4;\n    SUBREC = 0;\n    SELECT E.SUBREC FROM EXTERA4 E WHERE E.REC = :EXT1_A4 INTO :SUBREC;\n"
        else:
            body_extra = "    MSTREC = EXT1_A3;\n    SUBREC = 0;\n    SELECT E.SUBREC FROM EXTERA3 E WHERE E.REC = :EXT1_A3 INTO :SUBREC;\n"
    return f"""
{comment}CREATE PROCEDURE {name} ({params})
  RETURNS (
{rowdecl(out, '    ')}{recdecl},
{cols(AMT, MONEY, '    ')})
AS
{declares}BEGIN
  FOR SELECT
{lst(sel_names, '', '        ')}
        FROM {call}
        INTO
{lst(sel_names, ':', '        ')}
  DO
  BEGIN
{body_extra}    SUSPEND;
  END
END^
"""

gen = ["""-- Trial-balance procedures of a general company database (corporations and individuals).
-- Parameters and result columns are those the balance engine's statements use; the rows come
-- from SP_TB_ROWS (procedures-core.sql).

SET TERM ^ ;
"""]
gen.append(wrapper("SP_SISANHYO", "TAX INTEGER, SCODE VARCHAR(10), SITENGROUP VARCHAR(10)", GEN_OUT,
    "SP_TB_ROWS(:TAX, :SCODE, :SITENGROUP, NULL, 0, 0, 1)",
    comment="-- Whole company (SCODE and SITENGROUP ''), one branch (SCODE) or one branch group (SITENGROUP).\n"))
gen.append(wrapper("SP_SISANHYO_BUMON", "TAX INTEGER, HAIBUN INTEGER, SCODE VARCHAR(10), BCODE VARCHAR(10)", GEN_OUT,
    "SP_TB_ROWS(:TAX, :SCODE, '', :BCODE, :HAIBUN, 0, 1)",
    comment="-- One department of one branch (SCODE '' = every branch); HAIBUN 1 distributes department \"00\".\n"))
gen.append(wrapper("SP_SISANHYO_BUMONGOKEI", "TAX INTEGER, BCODE VARCHAR(10)", GEN_OUT,
    "SP_TB_ROWS(:TAX, '', '', :BCODE, 0, 0, 1)",
    comment="-- One department over all branches.\n"))
for form in ("A4", "A3"):
    gen.append(wrapper(f"SP_SISANHYO_{form}", "TAX INTEGER, SCODE VARCHAR(10), SITENGROUP VARCHAR(10)", GEN_OUT,
        f"SP_TB_ROWS(:TAX, :SCODE, :SITENGROUP, NULL, 0, 0, 0)", withrec=form,
        comment=f"-- {form} layout: accounts only; MSTREC is the account's {form} line (EXTERA{form[1]}), SUBREC that line's order.\n"))
    gen.append(wrapper(f"SP_SISANHYO_BUMON_{form}", "TAX INTEGER, HAIBUN INTEGER, SCODE VARCHAR(10), BCODE VARCHAR(10)", GEN_OUT,
        f"SP_TB_ROWS(:TAX, :SCODE, '', :BCODE, :HAIBUN, 0, 0)", withrec=form))
    gen.append(wrapper(f"SP_SISANHYO_BUMONGOKEI_{form}", "TAX INTEGER, BCODE VARCHAR(10)", GEN_OUT,
        f"SP_TB_ROWS(:TAX, '', '', :BCODE, 0, 0, 0)", withrec=form))

ZANM = [f"ZANM{n:02d}" for n in range(0, 16)]
ZANP = [f"ZANP{n:02d}" for n in P]
zanm_assign = "\n".join(f"    ZANM{16-p:02d} = P{p:02d};" for p in P)
net = lambda n: f"IIF(TAISHAKU IN (1, 4), KAR{n:02d} - KAS{n:02d}, KAS{n:02d} - KAR{n:02d})"
zanp_assign = "\n".join(f"    ZANP{n:02d} = IIF({n} <= BEFORESTART, {net(n)}, 0);" for n in P)
gen.append(f"""
-- Closing layout: accounts only, MSTREC = the account's closing line (EXT1_KS), SUBREC its
-- order there; KISHU1 and ZANM15 ... ZANM00 are the previous year's opening and its
-- movements of periods 1 ... 16 (ZANMnn = period 16 - nn), KISHU0 the amount carried into a
-- data set whose bookkeeping starts after month 1 and ZANP01 ... its movements of the periods
-- before that month (0 for the later periods). Past years are stored as closed, so ZENTAX
-- (the previous year's tax treatment) leaves them as they are.
CREATE PROCEDURE SP_SISANHYO_KESSAN (TAX INTEGER, ZENTAX INTEGER)
  RETURNS (
{rowdecl(GEN_OUT, '    ')},
    MSTREC INTEGER, SUBREC INTEGER,
{cols(AMT, MONEY, '    ')},
    KISHU1 {MONEY},
{cols(ZANM, MONEY, '    ')},
    KISHU0 {MONEY},
{cols(ZANP, MONEY, '    ')})
AS
  DECLARE VARIABLE EXT1_KS INTEGER;
  DECLARE VARIABLE CURRENTYEAR INTEGER;
  DECLARE VARIABLE STARTMONTH INTEGER;
  DECLARE VARIABLE BEFORESTART INTEGER;
{declare([f'P{p:02d}' for p in P], MONEY)}
BEGIN
  SELECT A.NENDO, A.KAISINO FROM ACCDEF1 A WHERE A.REC = 1 INTO :CURRENTYEAR, :STARTMONTH;
  -- periods before the start month: months 1-12 give 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14
  BEFORESTART = (STARTMONTH - 1) + (STARTMONTH - 1) / 3;
  FOR SELECT
{lst([n for n, _ in GEN_OUT] + ["EXT1_KS", "SUBREC"] + AMT, '', '        ')}
        FROM SP_TB_ROWS(:TAX, '', '', NULL, 0, 0, 0)
        INTO
{lst([n for n, _ in GEN_OUT] + ["EXT1_KS", "SUBREC"] + AMT, ':', '        ')}
  DO
  BEGIN
    MSTREC = EXT1_KS;
    SELECT COALESCE(SUM(P.KISHU), 0),
{lst([f'COALESCE(SUM(P.ZAN{p:02d}), 0)' for p in P], '', '           ', 4)}
      FROM KANENDO P WHERE P.NENDO = :CURRENTYEAR - 1 AND P.KCODE = :KCODE
      INTO :KISHU1,
{lst([f'P{p:02d}' for p in P], ':', '           ')};
{zanm_assign}
    KISHU0 = KAISIZAN;
{zanp_assign}
    SUSPEND;
  END
END^
""")

KAN_OUT = ("GROUPM1 VARCHAR(4), GROUPM2 VARCHAR(4), USERCODE VARCHAR(10), KCODE VARCHAR(10), KNAME VARCHAR(40),\n"
           "    BSPL CHAR(1), TAISHAKU INTEGER, HOJCNT INTEGER, KEIHKUBU VARCHAR(2), HCODE VARCHAR(10), HNAME VARCHAR(40)")
KAN_NAMES = ["GROUPM1", "GROUPM2", "USERCODE", "KCODE", "KNAME", "BSPL", "TAISHAKU", "HOJCNT", "KEIHKUBU", "HCODE", "HNAME"]
def kanendo(name, params, call, extra_out="", extra_names=()):
    names = list(extra_names) + KAN_NAMES + ["NENDO", "KISHU"] + ZAN
    return f"""
CREATE PROCEDURE {name} ({params})
  RETURNS (
    {extra_out}{KAN_OUT},
    NENDO INTEGER, KISHU {MONEY},
{cols(ZAN, MONEY, '    ')})
AS
BEGIN
  FOR SELECT
{lst(names, '', '        ')}
        FROM {call}
        INTO
{lst(names, ':', '        ')}
  DO
    SUSPEND;
END^
"""
def yosan(name, params, call, extra_out="", extra_names=()):
    names = list(extra_names) + KAN_NAMES + Y
    return f"""
CREATE PROCEDURE {name} ({params})
  RETURNS (
    {extra_out}{KAN_OUT},
{cols(Y, MONEY, '    ')})
AS
BEGIN
  FOR SELECT
{lst(names, '', '        ')}
        FROM {call}
        INTO
{lst(names, ':', '        ')}
  DO
    SUSPEND;
END^
"""
gen.append("\n-- Previous two years and budgets, with the filters of SP_SISANHYO and SP_SISANHYO_BUMON.\n")
gen.append(kanendo("SP_KANENDO_ZANDAKA", "TAX INTEGER, SCODE VARCHAR(10), SITENGROUP VARCHAR(10)",
                   "SP_KANENDO_ROWS(:SCODE, :SITENGROUP, NULL, 0)"))
gen.append(kanendo("SP_KANENDO_ZANDAKA_BUMON", "TAX INTEGER, SCODE VARCHAR(10), BCODE VARCHAR(10)",
                   "SP_KANENDO_ROWS(:SCODE, '', :BCODE, 0)"))
gen.append(yosan("SP_YOSAN", "TAX INTEGER, SCODE VARCHAR(10), SITENGROUP VARCHAR(10)",
                 "SP_YOSAN_ROWS(:SCODE, :SITENGROUP, NULL, 0)"))
gen.append(yosan("SP_YOSAN_BUMON", "TAX INTEGER, SCODE VARCHAR(10), BCODE VARCHAR(10)",
                 "SP_YOSAN_ROWS(:SCODE, '', :BCODE, 0)"))
gen.append("\nSET TERM ; ^\n")
write('company/procedures.sql', "".join(gen))

# ---------------------------------------------------------------- medical
med = ["""-- Trial-balance procedures of a medical corporation's company database (medical chart).
-- They take their parameters in the order the medical engine's statements pass them; JIGYOU
-- is the business-category mask (0, 16 and 255: every category). Rows come from SP_TB_ROWS.

SET TERM ^ ;
"""]
med.append(wrapper("SP_SISANHYO", "SCODE VARCHAR(10), TAX INTEGER, JIGYOU INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, :SCODE, '', NULL, 0, :JIGYOU, 1)",
    comment="-- Whole corporation or the facilities of the categories in JIGYOU; SCODE '' = every facility.\n"))
med.append(wrapper("SP_SISANHYO_BUMONGOKEI", "TAX INTEGER, BCODE VARCHAR(10), JIGYOU INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, '', '', :BCODE, 0, :JIGYOU, 1)",
    comment="-- One department over the facilities of the categories in JIGYOU.\n"))
med.append(wrapper("SP_SISANHYO_SISETU", "SCODE VARCHAR(10), TAX INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, :SCODE, '', NULL, 0, 0, 1)", comment="-- One facility.\n"))
med.append(wrapper("SP_SISANHYO_BUMON", "SCODE VARCHAR(10), BCODE VARCHAR(10), TAX INTEGER, HAIBUN INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, :SCODE, '', :BCODE, :HAIBUN, 0, 1)",
    comment="-- One department of one facility; HAIBUN 1 distributes department \"00\".\n"))
med.append(wrapper("SP_SISANHYO_GROUP", "GCODE VARCHAR(10), TAX INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, '', :GCODE, NULL, 0, 0, 1)", comment="-- One facility group (SISETUGROUPLIST).\n"))
for form in ("A4", "A3"):
    med.append(wrapper(f"SP_SISANHYO_{form}", "SCODE VARCHAR(10), TAX INTEGER, JIGYOU INTEGER", MED_OUT,
        f"SP_TB_ROWS(:TAX, :SCODE, '', NULL, 0, :JIGYOU, 0)", withrec=form,
        comment=f"-- {form} layout: accounts only; MSTREC is the account's {form} line, SUBREC that line's order.\n"))
    med.append(wrapper(f"SP_SISANHYO_BUMON_{form}", "SCODE VARCHAR(10), BCODE VARCHAR(10), TAX INTEGER, HAIBUN INTEGER",
        MED_OUT, f"SP_TB_ROWS(:TAX, :SCODE, '', :BCODE, :HAIBUN, 0, 0)", withrec=form))
    med.append(wrapper(f"SP_SISANHYO_JIGYOBETUBUMON_{form}", "TAX INTEGER, BCODE VARCHAR(10), JIGYOU INTEGER", MED_OUT,
        f"SP_TB_ROWS(:TAX, '', '', :BCODE, 0, :JIGYOU, 0)", withrec=form,
        comment="-- One department over the facilities of the categories in JIGYOU.\n"))
med.append(wrapper("SP_SISANHYO_KESSAN", "TAX INTEGER, JIGYOU INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, '', '', NULL, 0, :JIGYOU, 0)", withrec="KS",
    comment="-- Closing layout: accounts only; MSTREC is the account's closing line (EXT1_KS), SUBREC its order.\n"))
med.append(wrapper("SP_SISANHYO_BUMONGOKEI_KS", "TAX INTEGER, BCODE VARCHAR(10), JIGYOU INTEGER", MED_OUT,
    "SP_TB_ROWS(:TAX, '', '', :BCODE, 0, :JIGYOU, 0)", withrec="KS",
    comment="-- Closing layout of one department over the facilities of the categories in JIGYOU.\n"))
MKAN_OUT = "GROUPM3 VARCHAR(4), GROUPR1 VARCHAR(4), GROUPR2 VARCHAR(4),\n    "
med.append("\n-- Previous two years and budgets of a facility (SCODE '' = all) and business categories.\n")
med.append(kanendo("SP_KANENDO_ZANDAKA", "SCODE VARCHAR(10), TAX INTEGER, JIGYOU INTEGER",
                   "SP_KANENDO_ROWS(:SCODE, '', NULL, :JIGYOU)", MKAN_OUT, ["GROUPM3", "GROUPR1", "GROUPR2"]))
med.append(yosan("SP_YOSAN", "SCODE VARCHAR(10), TAX INTEGER, JIGYOU INTEGER",
                 "SP_YOSAN_ROWS(:SCODE, '', NULL, :JIGYOU)", MKAN_OUT, ["GROUPM3", "GROUPR1", "GROUPR2"]))
med.append("\nSET TERM ; ^\n")
write('medical/procedures.sql', "".join(med))

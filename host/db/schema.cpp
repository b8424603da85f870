/*
 * Holds the database's schema as two SQL scripts and derives from their text a number that tells
 * one schema from another. The statements are plain CREATE without IF NOT EXISTS, so each script
 * runs once per database, and the indexes script fails unless the tables script ran before it. A
 * column renamed in the first script must be renamed in the second as well. The functions keep no
 * state: both scripts are string literals, so the views returned stay valid for the whole run, and
 * the stamp is computed afresh on each call.
 */
#include "host/db/schema.h"

namespace acp::db {

// Conventions: text columns hold GBK bytes (TEXT values compared with the BINARY collation, so
// comparisons and ORDER BY are byte order); amounts are INTEGER hundredths; date-times are TEXT
// 'yyyy-mm-dd hh:mm:ss'; char(n) widths are bytes and noted per column. The small look-up tables
// keyed by text are WITHOUT ROWID: a join into them is one b-tree search.
std::string_view schemaTables() {
    // The char(n) widths stand only in SQL comments and SQLite does not enforce them, so whoever
    // writes rows must keep to them. An amount of 12.34 is stored as 1234. No foreign keys are
    // declared: tables can be filled in any order, and a code or voucher id may have no matching
    // row. The join in v_acp_gl_lines leaves out a voucher line whose header is absent. The key of
    // acpb11c starts with side and supplier, so one supplier's documents lie together by date; id
    // comes last to let several share a date.
    return R"sql(
-- Receivable ("1") and payable ("2") documents, stored in the order of the supplier ranges that
-- the inquiries read (side, supplier, date); id is the document's key.
CREATE TABLE acpb11c (
    id      INTEGER NOT NULL,
    cdjh    TEXT NOT NULL,              -- char(13) document number
    ddjrq   TEXT NOT NULL,              -- document date; its yyyymm is the accounting month
    cdwdm   TEXT NOT NULL,              -- char(18) supplier or customer code
    czymc   TEXT NOT NULL DEFAULT '',   -- char(40) summary
    ckmdm   TEXT NOT NULL DEFAULT '',   -- char(15) account code
    nje     INTEGER NOT NULL DEFAULT 0, -- amount, hundredths
    nye     INTEGER NOT NULL DEFAULT 0, -- outstanding balance, hundredths
    czdr    TEXT NOT NULL DEFAULT '',   -- char(8) preparer (person/operator code)
    cshr    TEXT NOT NULL DEFAULT '',   -- char(8) reviewer
    npzid   INTEGER NOT NULL DEFAULT 0, -- voucher id, 0 = none
    csfbs   TEXT NOT NULL,              -- char(1) '1' receivable, '2' payable
    lqcbs   INTEGER NOT NULL DEFAULT 0, -- 1 = brought forward as an opening balance
    cdydjbh TEXT NOT NULL DEFAULT '',   -- char(13) source document number (e.g. an invoice)
    cdydjlx TEXT NOT NULL DEFAULT '',   -- char(2) source document type
    PRIMARY KEY (csfbs, cdwdm, ddjrq, id)
) WITHOUT ROWID;

-- Settlement records: what settled a document (cdjlb, cdjh). For a payable a payment is a debit.
CREATE TABLE acpb02 (
    id      INTEGER PRIMARY KEY,
    cdjlb   TEXT NOT NULL,              -- class of the settled document ('PO' payable, 'RO' ...)
    cdjh    TEXT NOT NULL,              -- number of the settled document
    csfbs   TEXT NOT NULL,              -- '1' receivable, '2' payable
    czcbs   TEXT NOT NULL DEFAULT '0',  -- record status; only '0' counts
    npzid   INTEGER NOT NULL DEFAULT 0, -- voucher id, 0 = none
    djzrq   TEXT NOT NULL,              -- settlement date; its yyyymm is the accounting month
    cdydjbh TEXT NOT NULL DEFAULT '',   -- char(13) source document of the record
    cdydjlx TEXT NOT NULL DEFAULT '',   -- char(2) its type
    czymc   TEXT NOT NULL DEFAULT '',   -- char(40) summary
    njfje   INTEGER NOT NULL DEFAULT 0, -- debit, hundredths
    ndfje   INTEGER NOT NULL DEFAULT 0  -- credit, hundredths
);
CREATE VIEW v_acpb02_all AS
    SELECT id, cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, njfje, ndfje
    FROM acpb02;

-- Suppliers and their classes.
CREATE TABLE sysc12 (
    cgysdm TEXT PRIMARY KEY,           -- char(6) supplier code
    cgysmc TEXT NOT NULL DEFAULT '',   -- char(50) name
    cgyslx TEXT NOT NULL DEFAULT ''    -- char(4) class code (acr_gyslx)
) WITHOUT ROWID;
CREATE TABLE acr_gyslx (
    cgyslx   TEXT PRIMARY KEY,         -- char(4) class code
    cgyslxsm TEXT NOT NULL DEFAULT ''  -- char(4) description
) WITHOUT ROWID;
CREATE VIEW v_acr_gyslx AS SELECT cgyslx, cgyslxsm FROM acr_gyslx;

-- Persons and their categories ('11' preparers).
CREATE TABLE bm_gr (
    cgrdm   TEXT PRIMARY KEY,          -- char(8) person code
    cgrmc   TEXT NOT NULL DEFAULT '',  -- char(20) name
    cgrlbdm TEXT NOT NULL DEFAULT ''   -- char(2) category
) WITHOUT ROWID;
CREATE VIEW v_bm_gr_grlb AS SELECT cgrdm, cgrmc, cgrlbdm FROM bm_gr;

-- Account names.
CREATE TABLE gl_km (
    ckmdm TEXT PRIMARY KEY,            -- char(15)
    ckmmc TEXT NOT NULL DEFAULT ''     -- char(60)
) WITHOUT ROWID;

-- Operators: the preparer code of a document (czdr) to the operator's name.
CREATE TABLE sys_czy (
    czdr   TEXT PRIMARY KEY,           -- char(8)
    cczymc TEXT NOT NULL DEFAULT ''    -- char(8)
) WITHOUT ROWID;

-- Accounting vouchers: header and lines.
CREATE TABLE gl_pz (
    npzid  INTEGER PRIMARY KEY,
    dpzrq  TEXT NOT NULL,              -- voucher date
    cpzzdm TEXT NOT NULL DEFAULT '',   -- char(10) voucher group
    npzh   INTEGER NOT NULL DEFAULT 0, -- voucher number within its group and month
    czdr   TEXT NOT NULL DEFAULT ''    -- char(8) preparer
);
CREATE TABLE gl_pzmx (
    npzid INTEGER NOT NULL,
    nxh   INTEGER NOT NULL,            -- line number
    czymc TEXT NOT NULL DEFAULT '',
    ckmdm TEXT NOT NULL DEFAULT '',
    njfje INTEGER NOT NULL DEFAULT 0,
    ndfje INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (npzid, nxh)
);
-- The general ledger as the reconciliation reads it: one row per voucher line with the voucher's
-- date. A site whose ledger lives elsewhere maps it here, in this one place.
CREATE VIEW v_acp_gl_lines AS
    SELECT m.npzid, p.dpzrq, m.ckmdm, m.njfje, m.ndfje
    FROM gl_pzmx m JOIN gl_pz p ON p.npzid = m.npzid;

-- The accounting period per side ('1' receivable, '2' payable).
CREATE TABLE acr_kjqj (
    cbs   TEXT PRIMARY KEY,            -- char(1)
    dqsrq TEXT NOT NULL,               -- first day
    djzrq TEXT NOT NULL                -- last day
);
)sql";
}

// The primary key of acpb11c does not make id unique by itself, since the same id could stand
// under another supplier or date; acpb11c_id does. As it is built after the rows are in, a
// duplicate id shows up as a failure here and not at its insert.
std::string_view schemaIndexes() {
    // acpb11c_djh is not unique because document numbers may repeat within a side. Its entries
    // also carry the rest of the table's primary key, id included, so finding the lowest id of a
    // number needs no read of the table.
    return R"sql(
CREATE UNIQUE INDEX acpb11c_id ON acpb11c (id);
CREATE INDEX acpb11c_djh ON acpb11c (csfbs, cdjh);
CREATE INDEX acpb11c_djrq ON acpb11c (csfbs, ddjrq);
-- A document's settlements by its number; it also carries what the ledger sums need, so the
-- settlements of a whole side can be read in document-number order without touching the table.
CREATE INDEX acpb02_djh ON acpb02 (csfbs, cdjh, czcbs, djzrq, njfje, ndfje);
CREATE INDEX sysc12_gyslx ON sysc12 (cgyslx);
)sql";
}

std::int32_t schemaStamp() {
    // FNV-1a over both texts, kept to 31 bits so that it is a positive user_version.
    std::uint32_t hash = 2166136261u;
    // One hash runs on through both texts, tables first. Every byte counts, so even an edited SQL
    // comment or space gives a new stamp. Unsigned arithmetic makes the product wrap at 32 bits,
    // as FNV-1a requires.
    for (std::string_view text : {schemaTables(), schemaIndexes()})
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    // Clearing the top bit turns 0x9234abcd, for example, into 0x1234abcd, which fits the signed
    // type unchanged.
    return static_cast<std::int32_t>(hash & 0x7fffffffu);
}

}  // namespace acp::db

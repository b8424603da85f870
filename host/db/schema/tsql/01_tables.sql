-- Tables of the accounting database that the module reads, for a Transact-SQL server that knows
-- CREATE OR ALTER. Run in the accounting database, in order: 01_tables.sql, 02_views.sql,
-- 03_procedures.sql, 04_reader.sql (each a batch list separated by GO, as the usual command-line
-- clients take it); example_login.sql shows the login that reads through the role of 04_reader.sql.
--
-- Every script can run again: what exists is kept (a table and its rows stay as they are) or
-- replaced in place (views, functions and procedures, their permissions kept). Each runs in one
-- transaction with XACT_ABORT: when a batch fails, everything the script did is rolled back, an
-- error says so, and the rest of the session is only compiled (SET NOEXEC ON), so no later batch or
-- script builds on a half-made schema. Each sets the options its objects need itself.
--
-- Text is GBK: the database's default collation must use code page 936 so that the client's GBK
-- parameters arrive unchanged; every script stops at once when it does not. Every text column is
-- declared with the binary collation Chinese_PRC_BIN2, so comparisons, ranges and ORDER BY follow
-- GBK byte order (the supplier class range from 'linshi' to 'yiji' and the open upper ends
-- 0xFEA0... depend on it). char(n) widths are bytes. Amounts are decimal(18,2); dates are datetime.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET XACT_ABORT ON;
GO
IF isnull(convert(int, COLLATIONPROPERTY(convert(sysname, DATABASEPROPERTYEX(DB_NAME(), 'Collation')), 'CodePage')), 0) <> 936
BEGIN
    RAISERROR('acp: the default collation of this database does not use code page 936 (GBK), which the module''s texts need (for example Chinese_PRC_BIN2 or Chinese_PRC_CI_AS). Nothing was installed.', 16, 1);
    SET NOEXEC ON;
END
GO
BEGIN TRANSACTION;
GO

IF OBJECT_ID(N'dbo.acpb11c', N'U') IS NULL
CREATE TABLE dbo.acpb11c (
    id      int           NOT NULL,
    cdjh    varchar(13)   COLLATE Chinese_PRC_BIN2 NOT NULL,             -- document number
    ddjrq   datetime      NOT NULL,                                       -- document date
    cdwdm   varchar(18)   COLLATE Chinese_PRC_BIN2 NOT NULL,             -- supplier or customer code
    czymc   varchar(40)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- summary
    ckmdm   varchar(15)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- account code
    nje     decimal(18,2) NOT NULL DEFAULT 0,                             -- amount
    nye     decimal(18,2) NOT NULL DEFAULT 0,                             -- outstanding balance
    czdr    varchar(8)    COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- preparer
    cshr    varchar(8)    COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- reviewer
    npzid   int           NOT NULL DEFAULT 0,                             -- voucher id, 0 = none
    csfbs   char(1)       COLLATE Chinese_PRC_BIN2 NOT NULL,             -- '1' receivable, '2' payable
    lqcbs   int           NOT NULL DEFAULT 0,                             -- 1 = brought-forward opening document
    cdydjbh varchar(13)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- source document number
    cdydjlx varchar(2)    COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- source document type
    CONSTRAINT pk_acpb11c PRIMARY KEY NONCLUSTERED (id)
);
-- Stored in the order the inquiries read it: side, supplier, date.
IF INDEXPROPERTY(OBJECT_ID(N'dbo.acpb11c'), N'acpb11c_dwdm', 'IndexID') IS NULL
    CREATE CLUSTERED INDEX acpb11c_dwdm ON dbo.acpb11c (csfbs, cdwdm, ddjrq);
IF INDEXPROPERTY(OBJECT_ID(N'dbo.acpb11c'), N'acpb11c_djh', 'IndexID') IS NULL
    CREATE INDEX acpb11c_djh ON dbo.acpb11c (csfbs, cdjh);
IF INDEXPROPERTY(OBJECT_ID(N'dbo.acpb11c'), N'acpb11c_djrq', 'IndexID') IS NULL
    CREATE INDEX acpb11c_djrq ON dbo.acpb11c (csfbs, ddjrq);

-- Settlement records: what settled a document (cdjlb, cdjh). For a payable a payment is a debit.
IF OBJECT_ID(N'dbo.acpb02', N'U') IS NULL
CREATE TABLE dbo.acpb02 (
    id      int           NOT NULL CONSTRAINT pk_acpb02 PRIMARY KEY,
    cdjlb   varchar(4)    COLLATE Chinese_PRC_BIN2 NOT NULL,             -- class of the settled document ('PO' payable)
    cdjh    varchar(13)   COLLATE Chinese_PRC_BIN2 NOT NULL,             -- number of the settled document
    csfbs   char(1)       COLLATE Chinese_PRC_BIN2 NOT NULL,             -- '1' receivable, '2' payable
    czcbs   char(1)       COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '0', -- record status; only '0' counts
    npzid   int           NOT NULL DEFAULT 0,                             -- voucher id, 0 = none
    djzrq   datetime      NOT NULL,                                       -- settlement date
    cdydjbh varchar(13)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- source document of the record
    cdydjlx varchar(2)    COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- its type
    czymc   varchar(40)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- summary
    njfje   decimal(18,2) NOT NULL DEFAULT 0,                             -- debit
    ndfje   decimal(18,2) NOT NULL DEFAULT 0                              -- credit
);
IF INDEXPROPERTY(OBJECT_ID(N'dbo.acpb02'), N'acpb02_djh', 'IndexID') IS NULL
    CREATE INDEX acpb02_djh ON dbo.acpb02 (csfbs, cdjh, czcbs, djzrq) INCLUDE (njfje, ndfje);

-- Suppliers and their classes.
IF OBJECT_ID(N'dbo.sysc12', N'U') IS NULL
CREATE TABLE dbo.sysc12 (
    cgysdm varchar(6)  COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_sysc12 PRIMARY KEY,  -- supplier code
    cgysmc varchar(50) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',                        -- name
    cgyslx varchar(4)  COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''                         -- class code
);
IF INDEXPROPERTY(OBJECT_ID(N'dbo.sysc12'), N'sysc12_gyslx', 'IndexID') IS NULL
    CREATE INDEX sysc12_gyslx ON dbo.sysc12 (cgyslx);
IF OBJECT_ID(N'dbo.acr_gyslx', N'U') IS NULL
CREATE TABLE dbo.acr_gyslx (
    cgyslx   varchar(4) COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_acr_gyslx PRIMARY KEY,
    cgyslxsm varchar(4) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''
);

-- Persons and their categories ('11' preparers).
IF OBJECT_ID(N'dbo.bm_gr', N'U') IS NULL
CREATE TABLE dbo.bm_gr (
    cgrdm   varchar(8)  COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_bm_gr PRIMARY KEY,
    cgrmc   varchar(20) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',
    cgrlbdm varchar(2)  COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''
);

-- Account names.
IF OBJECT_ID(N'dbo.gl_km', N'U') IS NULL
CREATE TABLE dbo.gl_km (
    ckmdm varchar(15) COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_gl_km PRIMARY KEY,
    ckmmc varchar(60) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''
);

-- Operators: the preparer code of a document (czdr) to the operator's name.
IF OBJECT_ID(N'dbo.sys_czy', N'U') IS NULL
CREATE TABLE dbo.sys_czy (
    czdr   varchar(8) COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_sys_czy PRIMARY KEY,
    cczymc varchar(8) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''
);

-- Accounting vouchers: header and lines.
IF OBJECT_ID(N'dbo.gl_pz', N'U') IS NULL
CREATE TABLE dbo.gl_pz (
    npzid  int         NOT NULL CONSTRAINT pk_gl_pz PRIMARY KEY,
    dpzrq  datetime    NOT NULL,                                       -- voucher date
    cpzzdm varchar(10) COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',  -- voucher group
    npzh   int         NOT NULL DEFAULT 0,                             -- number within its group and month
    czdr   varchar(8)  COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT ''
);
IF OBJECT_ID(N'dbo.gl_pzmx', N'U') IS NULL
CREATE TABLE dbo.gl_pzmx (
    npzid int           NOT NULL,
    nxh   int           NOT NULL,                                       -- line number
    czymc varchar(40)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',
    ckmdm varchar(15)   COLLATE Chinese_PRC_BIN2 NOT NULL DEFAULT '',
    njfje decimal(18,2) NOT NULL DEFAULT 0,
    ndfje decimal(18,2) NOT NULL DEFAULT 0,
    CONSTRAINT pk_gl_pzmx PRIMARY KEY (npzid, nxh)
);

-- The accounting period per side ('1' receivable, '2' payable).
IF OBJECT_ID(N'dbo.acr_kjqj', N'U') IS NULL
CREATE TABLE dbo.acr_kjqj (
    cbs   char(1)  COLLATE Chinese_PRC_BIN2 NOT NULL CONSTRAINT pk_acr_kjqj PRIMARY KEY,
    dqsrq datetime NOT NULL,  -- first day
    djzrq datetime NOT NULL   -- last day
);
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 01_tables.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
COMMIT;
GO

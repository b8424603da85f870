-- The procedures the module calls (dbo, by their plain names, parameters by name), one result
-- set each, and the inline functions they share. Run after 01_tables.sql; see there how the
-- scripts run. Non-ASCII constants are written as GBK bytes so the script itself stays ASCII:
--   0xB9A9D3A6C9CCB7D6C0E0  the supplier-class kind of @as_dx1 (gong ying shang fen lei)
--   0xC6DAB3F5D3E0B6EE      the opening-balance label (qi chu yu e)
--   0xC4EAC4A9D3E0B6EE      the year-end-balance suffix of a year row (nian mo yu e)
--   0xC4EA, 0xD4C2C4A9D3E0B6EE  the year and month-end-balance parts of a year row that stops
--                           before December (nian; yue mo yu e)
--   0xC6DAC4A9D3E0B6EE      the closing-balance label (qi mo yu e)
--   0xCEB4B7D6C0E0          the unclassified unit's name (wei fen lei)
-- A null text parameter counts as the empty text, as the module treats them alike. Needs
-- windowed aggregates (SUM ... OVER with ORDER BY), CONCAT and EOMONTH.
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
-- The units of a range: suppliers by code, or supplier classes by class code when @as_dx1 is the
-- class kind. A supplier whose class is empty or not in the class table belongs to the unclassified
-- unit (code ''), so that by class every supplier is counted once.
CREATE OR ALTER FUNCTION dbo.fn_acp_units (@as_dx1 varchar(20), @as_dm1 varchar(30), @as_dm2 varchar(30))
RETURNS TABLE AS RETURN
    SELECT s.cgysdm AS code, s.cgysmc AS name
    FROM dbo.sysc12 s
    WHERE isnull(@as_dx1, '') <> convert(varchar(20), 0xB9A9D3A6C9CCB7D6C0E0)
      AND s.cgysdm BETWEEN isnull(@as_dm1, '') AND isnull(@as_dm2, '')
    UNION ALL
    SELECT c.cgyslx, c.cgyslxsm
    FROM dbo.acr_gyslx c
    WHERE @as_dx1 = convert(varchar(20), 0xB9A9D3A6C9CCB7D6C0E0)
      AND c.cgyslx <> '' AND c.cgyslx BETWEEN isnull(@as_dm1, '') AND isnull(@as_dm2, '')
    UNION ALL
    SELECT convert(varchar(4), ''), convert(varchar(50), 0xCEB4B7D6C0E0)
    WHERE @as_dx1 = convert(varchar(20), 0xB9A9D3A6C9CCB7D6C0E0)
      AND '' BETWEEN isnull(@as_dm1, '') AND isnull(@as_dm2, '')
      AND EXISTS (SELECT 1 FROM dbo.sysc12 g
                  WHERE NOT EXISTS (SELECT 1 FROM dbo.acr_gyslx c WHERE c.cgyslx = g.cgyslx AND c.cgyslx <> ''));
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- A range of days, from a first to a last day as 'yyyy/mm/dd' (or 'yyyy-mm-dd') texts, as the
-- datetime columns compare with it: d1 the start of the first day, d2 the start of the day after
-- the last, so every instant of the last day counts. The days are read as date, which takes every
-- day the dialogs do; datetime starts at 1753-01-01, so an earlier bound is that day, and d2 is
-- null when no day follows the last (9999-12-31).
CREATE OR ALTER FUNCTION dbo.fn_acp_days (@as_djrq1 varchar(20), @as_djrq2 varchar(20))
RETURNS TABLE AS RETURN
    SELECT convert(datetime, CASE WHEN b.first_day < b.lowest THEN b.lowest ELSE b.first_day END) AS d1,
           CASE WHEN b.last_day >= b.highest THEN NULL
                WHEN b.last_day < b.lowest THEN convert(datetime, b.lowest)
                ELSE convert(datetime, dateadd(day, 1, b.last_day)) END AS d2
    FROM (SELECT convert(date, replace(replace(left(@as_djrq1, 10), '/', ''), '-', ''), 112) AS first_day,
                 convert(date, replace(replace(left(@as_djrq2, 10), '/', ''), '-', ''), 112) AS last_day,
                 convert(date, '17530101', 112) AS lowest,
                 convert(date, '99991231', 112) AS highest) b;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- A range of months, 'yyyymm' to 'yyyymm': the first day of the first month and the last day of the
-- last (as date, for the detail's opening and closing lines), and as the datetime columns compare
-- with them d1, the start of the first month, and d2, the start of the month after the last (null
-- when none follows 9999-12; 1753-01-01 for a bound before it, as datetime starts there).
CREATE OR ALTER FUNCTION dbo.fn_acp_months (@as_rq1 varchar(6), @as_rq2 varchar(6))
RETURNS TABLE AS RETURN
    SELECT b.first_day, b.last_day,
           convert(datetime, CASE WHEN b.first_day < b.lowest THEN b.lowest ELSE b.first_day END) AS d1,
           CASE WHEN b.last_day >= b.highest THEN NULL
                WHEN b.last_day < b.lowest THEN convert(datetime, b.lowest)
                ELSE convert(datetime, dateadd(day, 1, b.last_day)) END AS d2
    FROM (SELECT convert(date, concat(@as_rq1, '01'), 112) AS first_day,
                 eomonth(convert(date, concat(@as_rq2, '01'), 112)) AS last_day,
                 convert(date, '17530101', 112) AS lowest,
                 convert(date, '99991231', 112) AS highest) b;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- Movements of the side @as_bs up to the end of the month @as_rq2 for the suppliers of the units
-- of a range: a document is a credit of its amount on its date; a valid settlement record (czcbs
-- '0') is a debit njfje and a credit ndfje on its settlement date. `code` is the unit the movement
-- belongs to (the unclassified unit '' for a supplier without a known class, by class). A
-- settlement names its document by side and number alone, and numbers are not unique:
-- it belongs to the document of its number with the lowest id (the first entered), so it counts once.
CREATE OR ALTER FUNCTION dbo.fn_acp_movements (@as_dx1 varchar(20), @as_dm1 varchar(30), @as_dm2 varchar(30),
                                               @as_rq1 varchar(6), @as_rq2 varchar(6), @as_bs varchar(1))
RETURNS TABLE AS RETURN
    WITH g AS (
        SELECT s.cgysdm,
               CASE WHEN isnull(@as_dx1, '') <> convert(varchar(20), 0xB9A9D3A6C9CCB7D6C0E0) THEN s.cgysdm
                    WHEN EXISTS (SELECT 1 FROM dbo.acr_gyslx c WHERE c.cgyslx = s.cgyslx AND c.cgyslx <> '')
                    THEN s.cgyslx ELSE '' END AS code
        FROM dbo.sysc12 s),
    sup AS (SELECT g.cgysdm, g.code FROM g WHERE g.code BETWEEN isnull(@as_dm1, '') AND isnull(@as_dm2, ''))
    SELECT sup.code, d.cdwdm, d.ddjrq AS rq, 1 AS kind, d.id, d.cdjh, d.cdydjbh, d.czymc,
           convert(decimal(18,2), 0) AS jf, d.nje AS df
    FROM sup JOIN dbo.acpb11c d ON d.csfbs = @as_bs AND d.cdwdm = sup.cgysdm
    CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b
    WHERE b.d2 IS NULL OR d.ddjrq < b.d2
    UNION ALL
    SELECT sup.code, d.cdwdm, s.djzrq, 2, s.id, s.cdjh, s.cdydjbh, s.czymc, s.njfje, s.ndfje
    FROM sup JOIN dbo.acpb11c d ON d.csfbs = @as_bs AND d.cdwdm = sup.cgysdm
    JOIN dbo.acpb02 s ON s.cdjh = d.cdjh AND s.csfbs = d.csfbs AND s.czcbs = '0'
    CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b
    WHERE (b.d2 IS NULL OR s.djzrq < b.d2)
      AND NOT EXISTS (SELECT 1 FROM dbo.acpb11c o WHERE o.csfbs = d.csfbs AND o.cdjh = d.cdjh AND o.id < d.id);
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- Payable documents by ranges. Every range includes both ends (the days as fn_acp_days reads
-- them). A lower amount or balance bound of 0 and an upper one of -1 leave that side open, so
-- credit notes and overpaid documents stay in an open range.
CREATE OR ALTER PROCEDURE dbo.pr_acr401_01
    @as_khdm1 varchar(30), @as_khdm2 varchar(30), @as_djdm1 varchar(30), @as_djdm2 varchar(30),
    @as_djje1 decimal(18,2), @as_djje2 decimal(18,2), @as_djye1 decimal(18,2), @as_djye2 decimal(18,2),
    @as_djrq1 varchar(20), @as_djrq2 varchar(20), @as_zdr varchar(20), @as_yzd int, @as_sfbs varchar(1)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT a.id, a.cdjh, a.ddjrq, a.cdwdm, a.czymc, a.ckmdm, a.nje, a.nye, a.czdr, a.npzid, a.csfbs,
           a.cdydjbh, a.cdydjlx, a.lqcbs, s.cgysmc AS ckhmc, k.ckmmc, o.cczymc, p.dpzrq, p.cpzzdm, p.npzh
    FROM dbo.acpb11c a
    CROSS JOIN dbo.fn_acp_days(@as_djrq1, @as_djrq2) b
    LEFT JOIN dbo.sysc12 s ON s.cgysdm = a.cdwdm
    LEFT JOIN dbo.gl_km k ON k.ckmdm = a.ckmdm
    LEFT JOIN dbo.sys_czy o ON o.czdr = a.czdr
    LEFT JOIN dbo.gl_pz p ON p.npzid = a.npzid AND a.npzid > 0
    WHERE a.csfbs = isnull(@as_sfbs, '')
      AND a.cdwdm BETWEEN isnull(@as_khdm1, '') AND isnull(@as_khdm2, '')
      AND a.cdjh BETWEEN isnull(@as_djdm1, '') AND isnull(@as_djdm2, '')
      AND (@as_djje1 = 0 OR a.nje >= @as_djje1) AND (@as_djje2 = -1 OR a.nje <= @as_djje2)
      AND (@as_djye1 = 0 OR a.nye >= @as_djye1) AND (@as_djye2 = -1 OR a.nye <= @as_djye2)
      AND a.ddjrq >= b.d1 AND (b.d2 IS NULL OR a.ddjrq < b.d2)
      AND a.czdr LIKE isnull(@as_zdr, '')
      AND (@as_yzd <> 1 OR a.npzid > 0)
    ORDER BY a.cdwdm, a.ddjrq, a.id;
END
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- The ledger: per unit an opening row (csx '0'), a row per month with movements (csx '1', the
-- balance at the month's end) and a row per year (csx '2', the balance at its last month; in the
-- range's last year, when the range stops before December, named after the month it stops at). A
-- year row carries no amounts: the ledger's totals add every row, and a year's movements are in its
-- months already. Rows come sorted by unit, csx, year, month.
CREATE OR ALTER PROCEDURE dbo.pr_acr402_01
    @as_dx1 varchar(20), @as_dm1 varchar(30), @as_dm2 varchar(30),
    @as_rq1 varchar(6), @as_rq2 varchar(6), @as_bs varchar(1)
AS
BEGIN
    SET NOCOUNT ON;
    WITH agg AS (
        SELECT code, convert(char(6), rq, 112) AS ym, sum(jf) AS jf, sum(df) AS df
        FROM dbo.fn_acp_movements(@as_dx1, @as_dm1, @as_dm2, @as_rq1, @as_rq2, @as_bs)
        GROUP BY code, convert(char(6), rq, 112)),
    qcs AS (SELECT code, sum(df - jf) AS qc FROM agg WHERE ym < @as_rq1 GROUP BY code),
    qc AS (
        SELECT u.code, u.name, isnull(q.qc, 0) AS qc
        FROM dbo.fn_acp_units(@as_dx1, @as_dm1, @as_dm2) u LEFT JOIN qcs q ON q.code = u.code),
    mon AS (
        SELECT a.code, q.name, a.ym, a.jf, a.df,
               q.qc + sum(a.df - a.jf) OVER (PARTITION BY a.code ORDER BY a.ym ROWS UNBOUNDED PRECEDING) AS ye
        FROM agg a JOIN qc q ON q.code = a.code
        WHERE a.ym >= @as_rq1),
    yr AS (
        SELECT code, name, left(ym, 4) AS y, ye,
               row_number() OVER (PARTITION BY code, left(ym, 4) ORDER BY ym DESC) AS last_first
        FROM mon)
    SELECT convert(varchar(10), '0') AS csx, convert(varchar(20), 0xC6DAB3F5D3E0B6EE) AS njzn1,
           convert(int, left(@as_rq1, 4)) AS njzn, 0 AS njzy, code AS cdwdm, name AS cgysmc, qc AS nqmye,
           convert(decimal(18,2), 0) AS njfje, convert(decimal(18,2), 0) AS ndfje
    FROM qc
    UNION ALL
    SELECT '1', left(ym, 4), convert(int, left(ym, 4)), convert(int, right(ym, 2)), code, name, ye, jf, df
    FROM mon
    UNION ALL
    SELECT '2',
           concat(y, CASE WHEN y = left(@as_rq2, 4) AND right(@as_rq2, 2) <> '12'
                          THEN concat(convert(varchar(2), 0xC4EA), convert(int, right(@as_rq2, 2)),
                                      convert(varchar(8), 0xD4C2C4A9D3E0B6EE))
                          ELSE convert(varchar(8), 0xC4EAC4A9D3E0B6EE) END),
           convert(int, y), 0, code, name, ye, convert(decimal(18,2), 0), convert(decimal(18,2), 0)
    FROM yr
    WHERE last_first = 1
    ORDER BY cdwdm, csx, njzn, njzy;
END
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- The balance report: per unit the opening balance before the first month, debit and credit
-- within the months, the closing balance and the number of documents and settlements within the
-- months (a unit with any has movement, even when they add up to nothing); only units whose closing
-- balance lies in [@as_ye1, @as_ye2], a null bound leaving its side open.
CREATE OR ALTER PROCEDURE dbo.pr_acr403_01
    @as_dx1 varchar(20), @as_dm1 varchar(30), @as_dm2 varchar(30),
    @as_rq1 varchar(6), @as_rq2 varchar(6), @as_ye1 decimal(18,2), @as_ye2 decimal(18,2), @as_bs varchar(1)
AS
BEGIN
    SET NOCOUNT ON;
    WITH tot AS (
        SELECT m.code,
               sum(CASE WHEN m.rq < b.d1 THEN m.df - m.jf ELSE 0 END) AS qc,
               sum(CASE WHEN m.rq >= b.d1 THEN m.jf ELSE 0 END) AS jf,
               sum(CASE WHEN m.rq >= b.d1 THEN m.df ELSE 0 END) AS df,
               count(CASE WHEN m.rq >= b.d1 THEN 1 END) AS n
        FROM dbo.fn_acp_movements(@as_dx1, @as_dm1, @as_dm2, @as_rq1, @as_rq2, @as_bs) m
        CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b
        GROUP BY m.code),
    bal AS (
        SELECT u.code, u.name, isnull(t.qc, 0) AS qc, isnull(t.jf, 0) AS jf, isnull(t.df, 0) AS df,
               isnull(t.n, 0) AS n
        FROM dbo.fn_acp_units(@as_dx1, @as_dm1, @as_dm2) u LEFT JOIN tot t ON t.code = u.code)
    SELECT code AS cdwdm, name AS cdwmc, jf AS njfje, df AS ndfje, qc + df - jf AS nqmye, qc AS nqcye,
           n AS nfsbs
    FROM bal
    WHERE (@as_ye1 IS NULL OR qc + df - jf >= @as_ye1) AND (@as_ye2 IS NULL OR qc + df - jf <= @as_ye2)
    ORDER BY code;
END
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- The detail lines behind a balance row: per unit a block of the opening row (csx '0', the
-- opening balance in nqmye, dated the first day of the first month), the movements within the
-- months in date order (csx '1' documents, '2' settlements; ljdbs tells the same as a number) and
-- a closing row (csx '9', no amounts, dated the last day of the last month). nqmye is the running
-- balance. The dates are datetime2, which holds the first day of any month the dialogs take.
CREATE OR ALTER PROCEDURE dbo.pr_acr404_01
    @as_dx1 varchar(20), @as_dm1 varchar(30), @as_dm2 varchar(30),
    @as_rq1 varchar(6), @as_rq2 varchar(6), @as_bs varchar(1)
AS
BEGIN
    SET NOCOUNT ON;
    WITH mv AS (SELECT * FROM dbo.fn_acp_movements(@as_dx1, @as_dm1, @as_dm2, @as_rq1, @as_rq2, @as_bs)),
    units AS (SELECT code, name FROM dbo.fn_acp_units(@as_dx1, @as_dm1, @as_dm2)),
    tot AS (
        SELECT m.code, sum(m.df - m.jf) AS qc
        FROM mv m CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b
        WHERE m.rq < b.d1 GROUP BY m.code),
    lines AS (
        SELECT u.code, u.name, 0 AS k, convert(varchar(10), '0') AS csx, convert(datetime2(3), b.first_day) AS rq,
               convert(varchar(18), '') AS cdwdm, 0 AS ljdbs, 0 AS id, convert(varchar(13), '') AS cdjh,
               convert(varchar(13), '') AS cdydjbh, convert(varchar(40), 0xC6DAB3F5D3E0B6EE) AS czymc,
               convert(decimal(18,2), 0) AS jf, convert(decimal(18,2), 0) AS df, isnull(t.qc, 0) AS qc
        FROM units u CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b LEFT JOIN tot t ON t.code = u.code
        UNION ALL
        SELECT m.code, u.name, 1, convert(varchar(10), m.kind), convert(datetime2(3), m.rq), m.cdwdm, m.kind, m.id,
               m.cdjh, m.cdydjbh, m.czymc, m.jf, m.df, 0
        FROM mv m JOIN units u ON u.code = m.code CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b
        WHERE m.rq >= b.d1
        UNION ALL
        SELECT u.code, u.name, 2, '9', convert(datetime2(3), b.last_day), '', 0, 0, '', '',
               convert(varchar(40), 0xC6DAC4A9D3E0B6EE), 0, 0, 0
        FROM units u CROSS JOIN dbo.fn_acp_months(@as_rq1, @as_rq2) b)
    SELECT csx, code AS cdm, name AS cmc, rq AS drq, cdwdm, cdjh, cdydjbh, czymc, jf AS njfje, df AS ndfje,
           sum(qc + df - jf) OVER (PARTITION BY code ORDER BY k, rq, ljdbs, id ROWS UNBOUNDED PRECEDING) AS nqmye,
           ljdbs
    FROM lines
    ORDER BY code, k, rq, ljdbs, id;
END
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 03_procedures.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
COMMIT;
GO

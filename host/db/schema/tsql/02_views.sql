-- Views the module reads by name. Run after 01_tables.sql; see there how the scripts run.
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
CREATE OR ALTER VIEW dbo.v_acpb02_all AS
    SELECT id, cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, njfje, ndfje
    FROM dbo.acpb02;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 02_views.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
CREATE OR ALTER VIEW dbo.v_acr_gyslx AS SELECT cgyslx, cgyslxsm FROM dbo.acr_gyslx;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 02_views.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
CREATE OR ALTER VIEW dbo.v_bm_gr_grlb AS SELECT cgrdm, cgrmc, cgrlbdm FROM dbo.bm_gr;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 02_views.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
-- The general ledger as the reconciliation reads it: one row per voucher line with the voucher's
-- date. A site whose ledger lives elsewhere maps it here, in this one place.
CREATE OR ALTER VIEW dbo.v_acp_gl_lines AS
    SELECT m.npzid, p.dpzrq, m.ckmdm, m.njfje, m.ndfje
    FROM dbo.gl_pzmx m JOIN dbo.gl_pz p ON p.npzid = m.npzid;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 02_views.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
COMMIT;
GO

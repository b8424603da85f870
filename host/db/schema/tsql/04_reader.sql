-- A role for the module's login: it reads and runs the four procedures, and can change nothing.
-- Run after 03_procedures.sql; see 01_tables.sql for how the scripts run, and example_login.sql
-- for a login, its user and the user's membership of the role.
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
IF DATABASE_PRINCIPAL_ID(N'acp_inquiry_reader') IS NULL
    CREATE ROLE acp_inquiry_reader;
GRANT SELECT ON dbo.acpb11c TO acp_inquiry_reader;
GRANT SELECT ON dbo.acpb02 TO acp_inquiry_reader;
GRANT SELECT ON dbo.v_acpb02_all TO acp_inquiry_reader;
GRANT SELECT ON dbo.sysc12 TO acp_inquiry_reader;
GRANT SELECT ON dbo.v_acr_gyslx TO acp_inquiry_reader;
GRANT SELECT ON dbo.v_bm_gr_grlb TO acp_inquiry_reader;
GRANT SELECT ON dbo.v_acp_gl_lines TO acp_inquiry_reader;
GRANT SELECT ON dbo.acr_kjqj TO acp_inquiry_reader;
GRANT SELECT ON dbo.gl_pz TO acp_inquiry_reader;
GRANT SELECT ON dbo.gl_pzmx TO acp_inquiry_reader;
GRANT EXECUTE ON dbo.pr_acr401_01 TO acp_inquiry_reader;
GRANT EXECUTE ON dbo.pr_acr402_01 TO acp_inquiry_reader;
GRANT EXECUTE ON dbo.pr_acr403_01 TO acp_inquiry_reader;
GRANT EXECUTE ON dbo.pr_acr404_01 TO acp_inquiry_reader;
GO
IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;
IF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: 04_reader.sql stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END
GO
COMMIT;
GO

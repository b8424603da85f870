-- A role for the module's login: it reads and runs the four procedures, and can change nothing.
-- Grant it to the login's database user: ALTER ROLE acp_reader ADD MEMBER <user>;

CREATE ROLE acp_reader;
GO
GRANT SELECT ON dbo.acpb11c TO acp_reader;
GRANT SELECT ON dbo.acpb02 TO acp_reader;
GRANT SELECT ON dbo.v_acpb02_all TO acp_reader;
GRANT SELECT ON dbo.sysc12 TO acp_reader;
GRANT SELECT ON dbo.v_acr_gyslx TO acp_reader;
GRANT SELECT ON dbo.v_bm_gr_grlb TO acp_reader;
GRANT SELECT ON dbo.acr_kjqj TO acp_reader;
GRANT SELECT ON dbo.gl_pz TO acp_reader;
GRANT SELECT ON dbo.gl_pzmx TO acp_reader;
GRANT EXECUTE ON dbo.pr_acr401_01 TO acp_reader;
GRANT EXECUTE ON dbo.pr_acr402_01 TO acp_reader;
GRANT EXECUTE ON dbo.pr_acr403_01 TO acp_reader;
GRANT EXECUTE ON dbo.pr_acr404_01 TO acp_reader;
GO

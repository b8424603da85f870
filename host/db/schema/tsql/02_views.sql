-- Views the module reads by name.

CREATE VIEW dbo.v_acpb02_all AS
    SELECT id, cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, njfje, ndfje
    FROM dbo.acpb02;
GO
CREATE VIEW dbo.v_acr_gyslx AS SELECT cgyslx, cgyslxsm FROM dbo.acr_gyslx;
GO
CREATE VIEW dbo.v_bm_gr_grlb AS SELECT cgrdm, cgrmc, cgrlbdm FROM dbo.bm_gr;
GO

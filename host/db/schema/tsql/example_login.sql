-- An example to adapt: the login the module connects as (acp_reader, as in the README), its user in
-- the accounting database and the user's membership of the role acp_inquiry_reader (04_reader.sql).
-- The login and the user share a name; the role has its own, so the two never collide.
--
-- Run it in the accounting database, as a login that may create logins and users, with a
-- command-line client that fills in scripting variables: the password is $(ACP_READER_PASSWORD),
-- which such clients also take from the environment variable of that name, so it is neither in
-- this file nor on a command line (read -rs ACP_READER_PASSWORD && export ACP_READER_PASSWORD).
-- Each step is skipped when it is done already, so the script can run again. (CREATE LOGIN is a
-- server-level step; it is kept out of a transaction.)
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET XACT_ABORT ON;
GO
IF DATABASE_PRINCIPAL_ID(N'acp_inquiry_reader') IS NULL
BEGIN
    RAISERROR('acp: the role acp_inquiry_reader is missing; run 04_reader.sql in this database first.', 16, 1);
    SET NOEXEC ON;
END
GO
IF SUSER_ID(N'acp_reader') IS NULL
    CREATE LOGIN acp_reader WITH PASSWORD = N'$(ACP_READER_PASSWORD)', CHECK_POLICY = ON;
GO
IF DATABASE_PRINCIPAL_ID(N'acp_reader') IS NULL
    CREATE USER acp_reader FOR LOGIN acp_reader;
GO
IF IS_ROLEMEMBER(N'acp_inquiry_reader', N'acp_reader') = 0
    ALTER ROLE acp_inquiry_reader ADD MEMBER acp_reader;
GO

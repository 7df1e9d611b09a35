-- Stored procedures of the system database.
-- The functions declared EXTERNAL live in our UDR module rendo_udr (db/udr); the engine,
-- embedded or server, loads it from its plugins/udr folder, where scripts/install-udr puts it.

-- Password hashing: crypt(3) with a fresh random salt of the system's preferred method.
-- Text arrives as OCTETS so that the bytes typed (CP932) are hashed unchanged.
CREATE FUNCTION RENDO_PASSWORD_HASH (PASWORD VARCHAR(64) CHARACTER SET OCTETS)
  RETURNS VARCHAR(128) CHARACTER SET ASCII
  EXTERNAL NAME 'rendo_udr!password_hash' ENGINE UDR;

-- 1 when the password matches the stored hash, 0 otherwise (also for an unusable hash).
CREATE FUNCTION RENDO_PASSWORD_MATCHES (PASWORD VARCHAR(64) CHARACTER SET OCTETS,
                                        PASSHASH VARCHAR(128) CHARACTER SET ASCII)
  RETURNS INTEGER
  EXTERNAL NAME 'rendo_udr!password_matches' ENGINE UDR;

-- File operations on the machine that runs the engine; paths are CP932 bytes. They reach only the
-- folder of this database, the named data places and the data set folders named in ROOTS and
-- DATASETS (one per line), and never follow a link below those.
CREATE FUNCTION RENDO_FILE_OPERATION (OPERATION VARCHAR(10) CHARACTER SET ASCII,
                                      PATHNAME1 VARCHAR(254) CHARACTER SET OCTETS,
                                      PATHNAME2 VARCHAR(254) CHARACTER SET OCTETS,
                                      SYSTEMFILE VARCHAR(1024) CHARACTER SET OCTETS,
                                      ROOTS VARCHAR(16000) CHARACTER SET OCTETS,
                                      DATASETS VARCHAR(16000) CHARACTER SET OCTETS)
  RETURNS INTEGER
  EXTERNAL NAME 'rendo_udr!file_operation' ENGINE UDR;

CREATE EXCEPTION E_NO_OPERATOR 'No such operator';

SET TERM ^ ;

-- OPERATION: FEXIST, FREAD, DEXIST, MKDIR, MKPRIVATE, RMDIR, FDEL, FCOPY (PATHNAME1 to PATHNAME2),
-- FLINK (PATHNAME1 to PATHNAME2), FREPLACE (PATHNAME1 over PATHNAME2), FKEEP, FROOM.
-- RESULT 1 = done (or exists), 0 = not done (or missing, or outside the installation's folders).
-- Whoever holds the database login may call this, so it works only inside the folders of the
-- installation: this database's folder, the named data places, and the data sets of the data list;
-- removing, linking and replacing only inside a data set's folder.
CREATE PROCEDURE FILEOPERATION (OPERATION VARCHAR(10), PATHNAME1 VARCHAR(254), PATHNAME2 VARCHAR(254))
  RETURNS (RESULT INTEGER)
AS
  DECLARE VARIABLE ROOTS VARCHAR(16000) CHARACTER SET OCTETS = '';
  DECLARE VARIABLE DATASETS VARCHAR(16000) CHARACTER SET OCTETS = '';
  DECLARE VARIABLE P VARCHAR(254);
  DECLARE VARIABLE P2 VARCHAR(254);
BEGIN
  P2 = COALESCE(PATHNAME2, '');
  FOR SELECT DISTINCT PATH FROM DATAPLACEMAN WHERE PATH <> '' INTO :P DO
    ROOTS = ROOTS || P || ASCII_CHAR(10);
  FOR SELECT PASNAME FROM DATALIST WHERE PASNAME <> '' AND (:PATHNAME1 STARTING WITH PASNAME OR :P2 STARTING WITH PASNAME)
      UNION SELECT PASNAME FROM DATALIST_EX WHERE PASNAME <> '' AND (:PATHNAME1 STARTING WITH PASNAME OR :P2 STARTING WITH PASNAME)
      UNION SELECT PASNAME FROM CHILD_DATALIST WHERE PASNAME <> '' AND (:PATHNAME1 STARTING WITH PASNAME OR :P2 STARTING WITH PASNAME)
      INTO :P DO
    DATASETS = DATASETS || P || ASCII_CHAR(10);
  RESULT = RENDO_FILE_OPERATION(UPPER(TRIM(OPERATION)), PATHNAME1, P2, RDB$GET_CONTEXT('SYSTEM', 'DB_NAME'),
                                ROOTS, DATASETS);
  SUSPEND;
END^

CREATE PROCEDURE DIRECTORYTEST (PATHNAME VARCHAR(254))
  RETURNS (RESULT INTEGER)
AS
BEGIN
  SELECT RESULT FROM FILEOPERATION('DEXIST', :PATHNAME, '') INTO :RESULT;
  SUSPEND;
END^

-- This platform has no short (8.3) names: a path is its own short name.
CREATE PROCEDURE LONGTOSHORTFILENAME (LONGNAME VARCHAR(254))
  RETURNS (SHORTNAME VARCHAR(254))
AS
BEGIN
  SHORTNAME = LONGNAME;
  SUSPEND;
END^

CREATE PROCEDURE SP_OPERATOR_SETPASSWORD (GROUPID INTEGER, OPCODE INTEGER, PASWORD VARCHAR(16))
AS
BEGIN
  UPDATE OPERATOR SET PASSHASH = RENDO_PASSWORD_HASH(:PASWORD)
   WHERE GROUPID = :GROUPID AND OPCODE = :OPCODE;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_NO_OPERATOR;
END^

-- NUM: 0 logged on, 1 logged on again from the same computer (a run that ended without
-- logging off must not lock its operator out), -1 wrong code or password, -3 the operator
-- is logged on from another computer, -4 too many failures in a row for this code: no password
-- is checked until a growing pause after the last failure has passed.
--
-- Guessing must cost the same for every code: an unknown code is checked against a real
-- operator's hash (same method, same cost), counted and paused like a known one. Each failure is
-- counted and written to EVENTLOG (event 9001, the full code typed, the computer) in
-- an autonomous transaction, so that a caller that rolls back still leaves it counted.
CREATE PROCEDURE LOGONUSERTEST (PCNAME VARCHAR(64), GROUPID INTEGER, OPCODE INTEGER,
                                APPVERSION INTEGER, PASWORD VARCHAR(16))
  RETURNS (NUM INTEGER, LOGINCODE INTEGER, JOBLEVEL INTEGER)
AS
  DECLARE VARIABLE HASH VARCHAR(128) CHARACTER SET ASCII;
  DECLARE VARIABLE LEVEL INTEGER;
  DECLARE VARIABLE FULLCODE BIGINT;
  DECLARE VARIABLE KNOWN SMALLINT = 0;
  DECLARE VARIABLE FAILURES INTEGER = 0;
  DECLARE VARIABLE LASTFAILURE TIMESTAMP;
  DECLARE VARIABLE PAUSE INTEGER;
  DECLARE VARIABLE ATTACHSTART TIMESTAMP;
BEGIN
  NUM = -1;
  LOGINCODE = 0;
  JOBLEVEL = 0;
  FULLCODE = CAST(COALESCE(GROUPID, 0) AS BIGINT) * 10000 + COALESCE(OPCODE, 0);

  -- After three failures in a row the code rests 1 second, then 2, 4, ... up to a minute. The
  -- count is read in a transaction of its own: a caller's snapshot, taken before its earlier
  -- guesses were counted, must not hide them.
  IN AUTONOMOUS TRANSACTION DO
    SELECT F.FAILURES, F.LASTFAILURE FROM LOGONFAILURE F
     WHERE F.GROUPID = :GROUPID AND F.OPCODE = :OPCODE
      INTO :FAILURES, :LASTFAILURE;
  IF (FAILURES >= 3) THEN
  BEGIN
    PAUSE = 60;
    IF (FAILURES < 9) THEN
      PAUSE = BIN_SHL(1, FAILURES - 3);
    IF (CURRENT_TIMESTAMP < DATEADD(PAUSE SECOND TO LASTFAILURE)) THEN
    BEGIN
      NUM = -4;
      SUSPEND;
      EXIT;
    END
  END

  SELECT O.PASSHASH, O.JOBLEVEL FROM OPERATOR O
   WHERE O.GROUPID = :GROUPID AND O.OPCODE = :OPCODE
    INTO :HASH, :LEVEL;
  IF (ROW_COUNT > 0 AND HASH IS NOT NULL) THEN
    KNOWN = 1;
  ELSE
    SELECT FIRST 1 O.PASSHASH FROM OPERATOR O WHERE O.PASSHASH IS NOT NULL INTO :HASH;
  IF (RENDO_PASSWORD_MATCHES(COALESCE(:PASWORD, ''), COALESCE(:HASH, '')) <> 1 OR KNOWN = 0) THEN
  BEGIN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        UPDATE LOGONFAILURE F SET F.FAILURES = F.FAILURES + 1, F.LASTFAILURE = CURRENT_TIMESTAMP
         WHERE F.GROUPID = :GROUPID AND F.OPCODE = :OPCODE;
        IF (ROW_COUNT = 0) THEN
          INSERT INTO LOGONFAILURE (GROUPID, OPCODE, FAILURES, LASTFAILURE)
            VALUES (:GROUPID, :OPCODE, 1, CURRENT_TIMESTAMP);
        INSERT INTO EVENTLOG (ID, EVENTNO, OPCODE, TXT, EVENTTIME)
          VALUES (NEXT VALUE FOR GEN_EVENTLOG, 9001, :FULLCODE, COALESCE(:PCNAME, ''), CURRENT_TIMESTAMP);
      END
      -- Another try on the same code is being counted at this very moment: a burst of guesses,
      -- which earns the pause rather than an answer.
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
        NUM = -4;
    END
    SUSPEND;
    EXIT;
  END

  IF (FAILURES > 0) THEN
  BEGIN
    IN AUTONOMOUS TRANSACTION DO
      DELETE FROM LOGONFAILURE WHERE GROUPID = :GROUPID AND OPCODE = :OPCODE;
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
    BEGIN
      -- A failure of the same code is being counted: it stands, and so does this logon.
    END
  END

  -- Rows of other computers whose attachment is gone hold nobody out any more.
  DELETE FROM LOGONUSERLIST L
   WHERE L.OPCODE = :FULLCODE AND UPPER(L.PCNAME) <> UPPER(COALESCE(:PCNAME, ''))
     AND NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS A
                      WHERE A.MON$ATTACHMENT_ID = L.ATTACHMENTID AND A.MON$TIMESTAMP = L.ATTACHSTART);
  IF (EXISTS (SELECT 1 FROM LOGONUSERLIST L
               WHERE L.OPCODE = :FULLCODE AND UPPER(L.PCNAME) <> UPPER(COALESCE(:PCNAME, '')))) THEN
  BEGIN
    NUM = -3;
    SUSPEND;
    EXIT;
  END

  NUM = 0;
  IF (EXISTS (SELECT 1 FROM LOGONUSERLIST L
               WHERE L.OPCODE = :FULLCODE AND L.APPVERSION = :APPVERSION)) THEN
    NUM = 1;
  SELECT A.MON$TIMESTAMP FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION
    INTO :ATTACHSTART;
  UPDATE OR INSERT INTO LOGONUSERLIST (OPCODE, APPVERSION, GROUPID, LOGINCODE, PCNAME, LOGONTIME,
                                       ATTACHMENTID, ATTACHSTART)
    VALUES (:FULLCODE, :APPVERSION, :GROUPID, :OPCODE, COALESCE(:PCNAME, ''), CURRENT_TIMESTAMP,
            CURRENT_CONNECTION, :ATTACHSTART)
    MATCHING (OPCODE, APPVERSION);
  LOGINCODE = OPCODE;
  JOBLEVEL = LEVEL;
  SUSPEND;
END^

-- Creates the free rows of a data place up to MAXCNT. Each row's folder is PATHTEXT
-- followed by the four-digit row number; the delimiter is the one PATHTEXT already uses
-- ("/" for a path of this platform, "\" otherwise).
CREATE PROCEDURE SP_DATALIST_INSERT (DATAPLACEREC INTEGER, PATHTEXT VARCHAR(254), MAXCNT INTEGER)
  RETURNS (REC INTEGER, PATHNAME VARCHAR(254))
AS
  DECLARE VARIABLE DELIM CHAR(1);
  DECLARE VARIABLE N INTEGER;
BEGIN
  IF (POSITION('/' IN PATHTEXT) > 0 AND POSITION('\' IN PATHTEXT) = 0) THEN
    DELIM = '/';
  ELSE
    DELIM = '\';
  IF (COALESCE(DATAPLACEREC, 0) = 0) THEN
    SELECT COALESCE(MAX(D.REC), 0) FROM DATALIST D INTO :N;
  ELSE
    SELECT COALESCE(MAX(D.REC), 0) FROM DATALIST_EX D WHERE D.DATAPLACEREC = :DATAPLACEREC INTO :N;
  N = N + 1;
  WHILE (N <= MAXCNT) DO
  BEGIN
    REC = N;
    PATHNAME = PATHTEXT || DELIM || RIGHT(CAST(N + 10000 AS VARCHAR(11)), 4);
    IF (COALESCE(DATAPLACEREC, 0) = 0) THEN
      INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME, NETDRIVE, DATATYPE, CODETYPE,
                            NENDO, KISHU, KIMATU, DATALOCK, TANTOU, VER_MAJOR, VER_MINOR1, VER_MINOR2,
                            VER_TEXT, KYOYULOCK, UPDATE_LOCK, GASSAN, DATACODE, DATA_STATUS)
        VALUES (:REC, 10000, '', '', :PATHNAME, 0, 0, 0,
                0, '1899-12-30 00:00:00', '1899-12-30 00:00:00', 0, 0, 0, 0, 0,
                '', 0, 0, 0, '', 0);
    ELSE
      INSERT INTO DATALIST_EX (DATAPLACEREC, REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME, NETDRIVE,
                               DATATYPE, CODETYPE, NENDO, KISHU, KIMATU, DATALOCK, TANTOU,
                               VER_MAJOR, VER_MINOR1, VER_MINOR2, VER_TEXT, KYOYULOCK,
                               UPDATE_LOCK, GASSAN, DATACODE, DATA_STATUS)
        VALUES (:DATAPLACEREC, :REC, 10000, '', '', :PATHNAME, 0,
                0, 0, 0, '1899-12-30 00:00:00', '1899-12-30 00:00:00', 0, 0,
                0, 0, 0, '', 0,
                0, 0, '', 0);
    SUSPEND;
    N = N + 1;
  END
END^

CREATE PROCEDURE SP_SETEVENT (EVENTNO INTEGER, OPCODE INTEGER, TXT VARCHAR(254))
AS
BEGIN
  INSERT INTO EVENTLOG (ID, EVENTNO, OPCODE, TXT, EVENTTIME)
    VALUES (NEXT VALUE FOR GEN_EVENTLOG, :EVENTNO, :OPCODE, COALESCE(:TXT, ''), CURRENT_TIMESTAMP);
END^

SET TERM ; ^

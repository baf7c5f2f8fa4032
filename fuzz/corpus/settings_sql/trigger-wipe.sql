CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);
INSERT INTO settings VALUES('MaxLevel', 0, 9, NULL);
CREATE TRIGGER wipe AFTER UPDATE ON settings BEGIN DELETE FROM settings; END;
PRAGMA user_version = 1;

CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);
INSERT INTO settings VALUES('Sound', 0, 1, NULL);
CREATE TRIGGER again AFTER UPDATE ON settings BEGIN UPDATE settings SET ivalue = ivalue + 1; END;
PRAGMA recursive_triggers = ON;
PRAGMA user_version = 1;

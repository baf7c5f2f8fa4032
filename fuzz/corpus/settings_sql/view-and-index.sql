CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);
CREATE INDEX byvalue ON settings(ivalue * 2, lower(svalue));
CREATE VIEW everything AS SELECT * FROM settings;
INSERT INTO settings VALUES('level2Status', 1, NULL, 'unlock');
PRAGMA user_version = 1;

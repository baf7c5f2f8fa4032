CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT AS (ivalue || 'x'));
INSERT INTO settings(key, kind, ivalue) VALUES('MaxLevel', 0, 12);
PRAGMA user_version = 2;

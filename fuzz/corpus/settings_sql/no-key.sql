CREATE TABLE settings(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT, extra BLOB DEFAULT (randomblob(9)));
INSERT INTO settings(key, kind, ivalue) VALUES('MaxLevel', 0, 4), ('MaxLevel', 0, 5), (NULL, 7, 'x');
PRAGMA user_version = 1;

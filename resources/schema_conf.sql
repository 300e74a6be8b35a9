-- The terminal database "sydconf.hdb": this till's own settings.
CREATE TABLE sysinfo (
  infokey TEXT NOT NULL COLLATE NOCASE UNIQUE,
  keyvalue TEXT
);
INSERT INTO sysinfo (infokey, keyvalue) VALUES
  ('yl', 'yes'),
  ('gx', 'no'),
  ('gxdk', '1'),
  ('astart', 'no'),
  ('print', 'no'),
  ('printer', ''),
  ('dyfs', '1'),
  ('xbj', '3');

package store

import (
	"bytes"
	"os"
	"path/filepath"
	"testing"

	"harlune/sipgw/internal/account"
)

func key(b byte) []byte { return bytes.Repeat([]byte{b}, 32) }

func TestSaveLoadEncrypted(t *testing.T) {
	path := filepath.Join(t.TempDir(), "sipgw-lines.enc")
	s, err := New(path, key(1))
	if err != nil {
		t.Fatal(err)
	}
	if got, err := s.Load(); err != nil || len(got) != 0 {
		t.Fatalf("a missing file is an empty store: %v %v", got, err)
	}
	in := []account.Account{{ID: "line7", Settings: account.Settings{Number: "+441234", Domain: "sip.example.com",
		Username: "alice", Password: "very-secret-pw", Mode: "on"}}}
	if err := s.Save(in); err != nil {
		t.Fatal(err)
	}
	raw, _ := os.ReadFile(path)
	for _, clear := range []string{"very-secret-pw", "alice", "line7", "sip.example.com"} {
		if bytes.Contains(raw, []byte(clear)) {
			t.Fatalf("the file shows %q in clear", clear)
		}
	}
	if st, _ := os.Stat(path); st.Mode().Perm() != 0o600 {
		t.Fatalf("mode %v", st.Mode())
	}
	again, _ := New(path, key(1))
	got, err := again.Load()
	if err != nil || len(got) != 1 || got[0].Password != "very-secret-pw" || got[0].ID != "line7" {
		t.Fatalf("reopened: %+v %v", got, err)
	}
	entries, _ := os.ReadDir(filepath.Dir(path))
	if len(entries) != 1 {
		t.Fatalf("temporary files left: %v", entries)
	}
}

func TestUnreadableFiles(t *testing.T) {
	dir := t.TempDir()
	path := filepath.Join(dir, "store.enc")
	s, _ := New(path, key(1))
	_ = s.Save([]account.Account{{ID: "line1"}})
	good, _ := os.ReadFile(path)
	flipped := append([]byte(nil), good...)
	flipped[len(flipped)-1] ^= 1
	cases := []struct {
		name string
		data []byte
		key  []byte
	}{
		{"other key", good, key(2)},
		{"damaged", flipped, key(1)},
		{"plain JSON", []byte(`[{"id":"line1"}]`), key(1)},
		{"short", magic, key(1)},
	}
	for _, c := range cases {
		_ = os.WriteFile(path, c.data, 0o600)
		st, _ := New(path, c.key)
		if _, err := st.Load(); err != ErrUnreadable {
			t.Errorf("%s: %v", c.name, err)
		}
	}
	aside, err := s.SetAside()
	if err != nil {
		t.Fatal(err)
	}
	if _, err := os.Stat(aside); err != nil {
		t.Fatalf("set-aside file missing: %v", err)
	}
	if got, err := s.Load(); err != nil || got != nil {
		t.Fatalf("after setting aside: %v %v", got, err)
	}
}

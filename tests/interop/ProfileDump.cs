// Reads and writes profile files with the .NET binary formatter, to check the game's codec
// against it. Driven by scripts/mono-interop.sh.
//   dump FILE...                     one JSON line per file, in the fixtures' format
//   rewrite IN OUT LIBRARY           read IN, write it again to OUT under LIBRARY
using System;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class PlayerData {
    public string playerName;
    public int playerCoins;
    public int defaultCar;
    public int carSelectNumber;
    public int carCategoryNumber;
    public bool[] playerCars = new bool[46];
    public int[] defaultColors = new int[46];
}

[Serializable]
public class PlayerStats {
    public int games;
    public int kills;
    public int carsUnlocked;
    public int fuel;
    public int speedUp;
    public int speedDown;
    public int bestSpeed;
    public int bestTime;
    public int bestScore;
    public int bestRank;
    public int lastScore;
    public int total1st;
    public int killsInOneGame;
    public int fuelsInOneGame;
    public int speedUpInOneGame;
    public int speedDownInOneGame;
    public int bestTimeWithoutKills;
    public int achScore;
    public int totalScoreShare;
    public int totalAdsWatched;
    public int totalChallengesCompleted;
    public int totalSurviveTime;
}

[Serializable]
public class AchievementsData {
    public int[] achievementsCurrentLevel = new int[16];
    public int[] collectRewardCoins = new int[16];
    public bool[] isAchievementComplete = new bool[16];
    public bool[] specialAchievements = new bool[5];
}

// Streams name the library their classes came from; any library maps onto the classes above,
// and written streams name the library we are told to.
sealed class ProfileBinder : SerializationBinder {
    public string LibraryName;

    public override Type BindToType(string assemblyName, string typeName) {
        Type type = typeof(ProfileBinder).Assembly.GetType(typeName);
        if (type == null) throw new SerializationException("unknown class " + typeName);
        return type;
    }

    public override void BindToName(Type type, out string assemblyName, out string typeName) {
        assemblyName = LibraryName;
        typeName = type.Name;
    }
}

static class ProfileDump {
    static void AppendString(StringBuilder json, string text) {
        if (text == null) {
            json.Append("null");
            return;
        }
        json.Append('"');
        foreach (char c in text) {
            switch (c) {
                case '"': json.Append("\\\""); break;
                case '\\': json.Append("\\\\"); break;
                case '\b': json.Append("\\b"); break;
                case '\f': json.Append("\\f"); break;
                case '\n': json.Append("\\n"); break;
                case '\r': json.Append("\\r"); break;
                case '\t': json.Append("\\t"); break;
                default:
                    if (c < 0x20) json.AppendFormat("\\u{0:x4}", (int)c);
                    else json.Append(c);
                    break;
            }
        }
        json.Append('"');
    }

    static string ToJson(object record) {
        var json = new StringBuilder();
        json.Append("{\"class\":");
        AppendString(json, record.GetType().Name);
        // Declaration order; metadata tokens follow the source.
        FieldInfo[] fields = record.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance);
        Array.Sort(fields, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
        foreach (FieldInfo field in fields) {
            json.Append(',');
            AppendString(json, field.Name);
            json.Append(':');
            object value = field.GetValue(record);
            if (value is int) {
                json.Append((int)value);
            } else if (value is string || value == null) {
                AppendString(json, (string)value);
            } else if (value is bool[]) {
                json.Append('[');
                bool[] array = (bool[])value;
                for (int i = 0; i < array.Length; i++) json.Append(i > 0 ? "," : "").Append(array[i] ? "true" : "false");
                json.Append(']');
            } else if (value is int[]) {
                json.Append('[');
                int[] array = (int[])value;
                for (int i = 0; i < array.Length; i++) json.Append(i > 0 ? "," : "").Append(array[i]);
                json.Append(']');
            } else {
                throw new InvalidOperationException("unexpected field type " + value.GetType());
            }
        }
        json.Append('}');
        return json.ToString();
    }

    static object Read(string path, BinaryFormatter formatter) {
        using (FileStream file = File.OpenRead(path)) return formatter.Deserialize(file);
    }

    static int Main(string[] args) {
        var binder = new ProfileBinder();
        var formatter = new BinaryFormatter();
        formatter.Binder = binder;
        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        if (args.Length >= 2 && args[0] == "dump") {
            for (int i = 1; i < args.Length; i++) stdout.Write(ToJson(Read(args[i], formatter)) + "\n");
        } else if (args.Length == 4 && args[0] == "rewrite") {
            object record = Read(args[1], formatter);
            binder.LibraryName = args[3];
            using (FileStream file = File.Create(args[2])) formatter.Serialize(file, record);
        } else {
            Console.Error.WriteLine("usage: dump FILE... | rewrite IN OUT LIBRARY");
            return 2;
        }
        stdout.Flush();
        return 0;
    }
}
